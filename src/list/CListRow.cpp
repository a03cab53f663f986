#include "CListRow.h"

#include "gui/Text.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

const QString& CListCell::Text() const {
    if (!m_converted) {
        m_text = DisplayText(m_stored);
        m_converted = true;
    }
    return m_text;
}

bool CListRow::SetCellText(int line, int column, std::string_view stored, bool rightJustified) {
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
    CListCell cell(Trimmed(stored), rightJustified);
    if (column == static_cast<int>(cells.size())) {
        cells.push_back(std::move(cell));
    } else {
        cells[static_cast<size_t>(column)] = std::move(cell);
    }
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
    return cell ? cell->Text() : QString();
}

bool CListRow::IsRightJustified(int line, int column) const {
    const CListCell* cell = Cell(line, column);
    return cell && cell->IsRightJustified();
}

int CListRow::GetCellCount() const {
    return m_lines.empty() ? -1 : static_cast<int>(m_lines.front().size());
}
