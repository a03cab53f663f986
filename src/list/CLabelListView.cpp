#include "CLabelListView.h"

#include "CLabelListDoc.h"
#include "LabelListHost.h"
#include "ListPrinting.h"

#include "gui/Prompts.h"
#include "gui/Text.h"
#include "store/StoreMessages.h"

namespace {

const char* const Captions[] = {"Spine", "Author 1", "Title 1", "Copies", "Edit", "Print"};

} // namespace

CLabelListView::CLabelListView(LabelListHost& host, CLabelListDoc& document, QWidget* parent)
    : CHeaderListView(parent), m_host(host), m_document(document) {
    setObjectName(QStringLiteral("labelList"));
}

void CLabelListView::InitialUpdate() {
    Model().BeginFill(m_document.Labels().size());
    for (const CLabelSummary& summary : m_document.Labels()) {
        AddRow(CListRow(), CLabelListDoc::RowText(summary), summary.Key);
    }
    Model().EndFill();
    const auto& widths = m_host.ColumnWidths();
    for (int column = 0; column < ColumnCount; ++column) {
        AddColumn(QString::fromLatin1(Captions[column]), widths[static_cast<size_t>(column)]);
    }
    SelectOnly(0);
}

void CLabelListView::SaveColumnWidths() {
    const int average = std::max(1, AverageCharWidth());
    auto& widths = m_host.ColumnWidths();
    for (int column = 0; column < ColumnCount && GetColumnWidth(column) > 0; ++column) {
        widths[static_cast<size_t>(column)] = GetColumnWidth(column) / average;
    }
}

void CLabelListView::RefreshRow(int32_t key, const std::string& rowText) {
    SetRowText(Model().FindRow(key), rowText);
}

void CLabelListView::RemoveRowByKey(int32_t key) {
    Model().RemoveRow(Model().FindRow(key));
}

void CLabelListView::OpenSelectedLabels() {
    // Opening windows may change the list (a window may refresh its row), so the keys first.
    std::vector<std::pair<int32_t, QString>> labels;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (IsRowSelected(row)) {
            labels.emplace_back(Model().Row(row).GetKey(), Model().Row(row).GetCellText(0, Spine));
        }
    }
    for (const auto& [key, spine] : labels) {
        std::unique_ptr<CLabelHandle> handle;
        const StoreResult result = m_host.GetLabelFile().ReadLabel(key, handle, true);
        if (result == StoreResult::Success) {
            m_host.OpenLabelWindow(std::move(handle));
        } else if (result == StoreResult::LockedByAnother || result == StoreResult::LockedByYou ||
                   result == StoreResult::DeletedByAnother) {
            TellReadFailure(result, spine, {});
        }
    }
}

bool CLabelListView::UpdateCommand(CommandId id, bool& enabled) {
    switch (id) {
    case CommandId::MarkForPrint:
    case CommandId::UnmarkForPrint:
    case CommandId::SetCopies:
    case CommandId::DeleteLabels:
    case CommandId::CopyLabels:
    case CommandId::MoveLabels:
        enabled = HasSelection();
        return true;
    case CommandId::PrintNow:
        enabled = HasSelection() && m_host.Printing();
        return true;
    case CommandId::PrintList:
        enabled = true;
        return true;
    default:
        return false;
    }
}

bool CLabelListView::RunCommand(CommandId id) {
    bool enabled = false;
    if (!UpdateCommand(id, enabled)) {
        return false;
    }
    if (!enabled) {
        return true;
    }
    switch (id) {
    case CommandId::MarkForPrint:
        SetPrintStatus(Marked);
        break;
    case CommandId::UnmarkForPrint:
        SetPrintStatus(NotMarked);
        break;
    case CommandId::SetCopies:
        SetCopies();
        break;
    case CommandId::DeleteLabels:
        DeleteLabels();
        break;
    case CommandId::CopyLabels:
        CopyLabels();
        break;
    case CommandId::PrintList:
        ListPrinting::PrintList(*this, this);
        break;
    case CommandId::PrintNow:
        PrintNow();
        break;
    default:
        MoveLabels();
        break;
    }
    return true;
}

void CLabelListView::WalkSelected(const RowStep& step) {
    int row = 0;
    while (row < GetRowCount()) {
        if (!IsRowSelected(row)) {
            ++row;
            continue;
        }
        const CListRow& listRow = Model().Row(row);
        const Step next = step(listRow.GetKey(), listRow.GetCellText(0, Spine));
        if (next == Step::Stop) {
            return;
        }
        row = next == Step::Removed ? 0 : row + 1;
    }
}

void CLabelListView::AfterRemovals() {
    if (GetRowCount() > 0) {
        SelectOnly(0);
    } else if (onEmptied) {
        onEmptied();
    }
}

void CLabelListView::SetCell(int32_t key, int column, const std::string& text,
                             bool rightJustified) {
    const int index = Model().FindRow(key);
    if (index < 0) {
        return;
    }
    CListRow row = Model().Row(index);
    row.SetCellText(0, column, text, rightJustified);
    Model().ReplaceRow(index, std::move(row));
}

void CLabelListView::Tell(std::string_view text, const QString& spine) {
    Prompts::Show(m_host.Window(), WithArgument(text, spine));
}

void CLabelListView::TellReadFailure(StoreResult result, const QString& spine,
                                     std::string_view otherwise) {
    switch (result) {
    case StoreResult::LockedByAnother:
        Tell(StoreMessages::LockedByAnother, spine);
        break;
    case StoreResult::LockedByYou:
        Tell(StoreMessages::LockedByYou, spine);
        break;
    case StoreResult::DeletedByAnother:
        Tell(StoreMessages::DeletedByAnother, spine);
        break;
    default:
        Tell(StoreMessages::Unless(result, otherwise), spine);
        break;
    }
}
