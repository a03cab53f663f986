// The list commands that change the selected labels in place or delete them.
#include "CLabelListDoc.h"
#include "CLabelListView.h"
#include "LabelListHost.h"
#include "SetCopiesDialog.h"

#include "gui/Prompts.h"
#include "gui/Text.h"
#include "gui/WaitCursor.h"
#include "print/LabelPrinting.h"
#include "store/LabelListText.h"
#include "store/StoreMessages.h"

// After a label's failure the walk goes on to the next label, unless the server is gone: then
// every other label would fail the same way.
CLabelListView::Step CLabelListView::StepAfter(StoreResult result) {
    return result == StoreResult::ServerNotReachable ? Step::Stop : Step::Next;
}

bool CLabelListView::RefusedAsReadOnly() {
    if (!m_host.GetLabelFile().IsReadOnly()) {
        return false;
    }
    Tell(StoreMessages::ReadOnlyFile);
    return true;
}

void CLabelListView::UpdateSelected(const std::function<void(LabelRecord&)>& change, int column,
                                    const std::string& cell, bool rightJustified) {
    if (RefusedAsReadOnly()) {
        return;
    }
    WaitCursor wait;
    WalkSelected([&](int32_t key, const QString& spine) {
        std::unique_ptr<CLabelHandle> handle;
        const StoreResult result = m_host.GetLabelFile().ReadLabel(key, handle, true);
        if (result != StoreResult::Success) {
            TellReadFailure(result, spine, StoreMessages::NotUpdated);
            return StepAfter(result);
        }
        change(handle->Record());
        if (const int updated = handle->Update()) {
            Tell(StoreMessages::Unless(updated, StoreMessages::NotUpdated), spine);
            return StepAfter(static_cast<StoreResult>(updated));
        }
        SetCell(key, column, cell, rightJustified);
        return Step::Next;
    });
}

void CLabelListView::SetPrintStatus(int32_t status) {
    UpdateSelected([status](LabelRecord& r) { r.PrintStatus = status; }, Print,
                   LabelListText::PrintCell(status), false);
}

void CLabelListView::PrintNow() {
    LabelPrinting& printing = *m_host.Printing();
    const LabelFormat format = m_host.CurrentFormat();
    const auto start = printing.AskStartPosition(format);
    if (!start) {
        return;
    }
    CTagPressFont& control = printing.ControlFor(format);
    control.SetStartPosition(static_cast<int16_t>(start->first),
                             static_cast<int16_t>(start->second));
    const bool begun = control.BeginJob(true);
    printing.ShowPrintStatus(true);
    if (begun) {
        const int total = static_cast<int>(SelectedKeys().size());
        int done = 0;
        // A file that may only be read prints, but cannot keep that its labels were printed.
        const bool readOnly = m_host.GetLabelFile().IsReadOnly();
        WalkSelected([&](int32_t key, const QString& spine) {
            printing.SetProgress(done++, total);
            std::unique_ptr<CLabelHandle> handle;
            const StoreResult result = m_host.GetLabelFile().ReadLabel(key, handle, true);
            if (result != StoreResult::Success) {
                TellReadFailure(result, spine, StoreMessages::NotUpdated);
                return StepAfter(result);
            }
            const int16_t printed = BuildLabelTexts(handle->Record(), format).PrintOn(control);
            if (printed == CTagPressFont::Printed) {
                handle->Record().PrintStatus = Printed;
                if (readOnly) {
                    return Step::Next;
                }
                if (const int updated = handle->Update()) {
                    Tell(StoreMessages::Unless(updated, StoreMessages::NotUpdated), spine);
                    return StepAfter(static_cast<StoreResult>(updated));
                } else {
                    SetCell(key, Print, LabelListText::PrintCell(Printed), false);
                }
            } else if (printed == CTagPressFont::Cancelled) {
                return Step::Stop;
            } else if (printed == CTagPressFont::BadNumbers) {
                Tell("Numbers field must contain only digits, hyphens, commas, quotes and spaces.");
            }
            return Step::Next;
        });
        printing.SetProgress(done, total);
    }
    control.EndJob();
    printing.ShowPrintStatus(false);
}

void CLabelListView::SetCopies() {
    if (RefusedAsReadOnly()) {
        return;
    }
    QString initial = QStringLiteral("1");
    const std::vector<int32_t> keys = SelectedKeys();
    if (!keys.empty()) {
        initial = Model().Row(Model().FindRow(keys.front())).GetCellText(0, Copies).trimmed();
    }
    SetCopiesDialog dialog(m_host.Window(), initial);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const int copies = dialog.Copies();
    UpdateSelected([copies](LabelRecord& r) { r.Copies = copies; }, Copies,
                   LabelListText::CopiesCell(copies), true);
}

void CLabelListView::DeleteLabels() {
    if (RefusedAsReadOnly()) {
        return;
    }
    if (Prompts::Ask(m_host.Window(), QStringLiteral("Delete selected label(s)?"),
                     Prompts::Buttons::YesNo, Prompts::Answer::No) != Prompts::Answer::Yes) {
        return;
    }
    {
        WaitCursor wait;
        WalkSelected([&](int32_t key, const QString& spine) {
            std::unique_ptr<CLabelHandle> handle;
            const StoreResult result = m_host.GetLabelFile().ReadLabel(key, handle, true);
            if (result != StoreResult::Success) {
                TellReadFailure(result, spine, StoreMessages::NotDeleted);
                return StepAfter(result);
            }
            if (const int deleted = handle->Delete()) {
                Tell(StoreMessages::Unless(deleted, StoreMessages::NotDeleted), spine);
                return StepAfter(static_cast<StoreResult>(deleted));
            }
            m_document.RemoveLabelRow(key);
            return Step::Removed;
        });
    }
    AfterRemovals();
}
