// The main window and the label list window.
#include "CMainFrame.h"

#include "CLabelApp.h"

#include "MainFrameListHost.h"
#include "list/CLabelListWindow.h"

#include <QLabel>
#include <QMdiArea>

CLabelListWindow* CMainFrame::ListWindow() const {
    return CLabelListWindow::Open(m_mdiArea);
}

void CMainFrame::ShowLabelList(std::vector<CLabelSummary> labels) {
    if (!m_listHost) {
        m_listHost = std::make_unique<ListHost>(*this);
    }
    CLabelListWindow::Show(*m_listHost, std::move(labels));
    ScheduleUpdate();
}

void CMainFrame::CloseLabelList() {
    if (CLabelListWindow* list = ListWindow()) {
        list->close();
    }
}

void CMainFrame::RefreshLabelRow(const CLabelSummary& summary) {
    if (CLabelListWindow* list = ListWindow()) {
        list->RefreshLabelRow(summary);
    }
}

void CMainFrame::RemoveLabelRow(int32_t key) {
    if (CLabelListWindow* list = ListWindow()) {
        list->RemoveLabelRow(key);
    }
}

// Pane 4: "n of m" while the list is the active window, else the file's label count.
QString CMainFrame::CountPaneText() const {
    auto* list = dynamic_cast<CLabelListWindow*>(m_mdiArea->activeSubWindow());
    if (list) {
        return QStringLiteral("%1 of %2").arg(list->CurrentEntry()).arg(list->EntryCount());
    }
    return m_labelFile.IsOpen() ? QString::number(m_labelFile.GetLabelCount()) : QString();
}
