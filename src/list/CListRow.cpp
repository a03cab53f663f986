#include "CListRow.h"

#include "gui/Text.h"

namespace {

std::string Trimmed(const std::string& text) {
    constexpr const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

bool CListRow::SetCellText(int line, int column, const std::string& stored, bool rightJustified) {
    if (line < 0 || line > LineCount() || column < 0) {
        return false;
    }
    if (line == LineCount()) {
        m_lines.emplace_back();
    }
    auto& cells = m_lines[static_cast<size_t>(line)];
    if (column > static_cast<int>(cells.size())) {
        return false;
    }
    if (column == static_cast<int>(cells.size())) {
        cells.emplace_back();
    }
    cells[static_cast<size_t>(column)] = {DisplayText(Trimmed(stored)), rightJustified};
    return true;
}

const CListCell* CListRow::Cell(int line, int column) const {
    if (line < 0 || line >= LineCount() || column < 0) {
        return nullptr;
    }
    const auto& cells = m_lines[static_cast<size_t>(line)];
    return column < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(column)] : nullptr;
}

QString CListRow::GetCellText(int line, int column) const {
    const CListCell* cell = Cell(line, column);
    return cell ? cell->text : QString();
}

bool CListRow::IsRightJustified(int line, int column) const {
    const CListCell* cell = Cell(line, column);
    return cell && cell->rightJustified;
}

int CListRow::GetCellCount() const {
    return m_lines.empty() ? -1 : static_cast<int>(m_lines.front().size());
}
