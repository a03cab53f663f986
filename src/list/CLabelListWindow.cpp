#include "CLabelListWindow.h"

#include "CLabelListView.h"
#include "LabelListHost.h"

#include "gui/CAlaFont.h"

#include <QCloseEvent>
#include <QMdiArea>

CLabelListWindow* CLabelListWindow::Show(LabelListHost& host, std::vector<CLabelSummary> labels) {
    if (CLabelListWindow* open = Open(host.MdiArea())) {
        open->close();
    }
    auto* window = new CLabelListWindow(host);
    window->m_document.SetLabels(std::move(labels));
    window->InitialUpdate(host.MdiArea());
    return window;
}

CLabelListWindow* CLabelListWindow::Open(QMdiArea* area) {
    if (!area) {
        return nullptr;
    }
    for (QMdiSubWindow* child : area->subWindowList()) {
        auto* list = dynamic_cast<CLabelListWindow*>(child);
        if (list && !list->m_closed) {
            return list;
        }
    }
    return nullptr;
}

CLabelListWindow::CLabelListWindow(LabelListHost& host)
    : CHeaderListFrame(registry::Setting::HeaderFramePlacement), m_host(host),
      m_view(new CLabelListView(host, m_document)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("labelListWindow"));
    setWindowTitle(QStringLiteral("List"));
    m_document.SetView(m_view);
    SetListView(m_view);
    m_view->SetListFont(ListFont());
    m_view->onStateChanged = [this] { m_host.ListStateChanged(); };
    // Closed once the command that emptied the list has finished with it.
    m_view->onEmptied = [this] { close(); };
}

CLabelListWindow::~CLabelListWindow() {
    m_document.SetView(nullptr);
}

void CLabelListWindow::InitialUpdate(QMdiArea* area) {
    m_view->InitialUpdate();
    area->addSubWindow(this);
    show();
    FitInto(area);
    area->setActiveSubWindow(this);
    m_view->setFocus();
    m_host.ListStateChanged();
}

QFont CLabelListWindow::ListFont() const {
    QFont font(CAlaFont::GetFaceName());
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(std::max(1, m_host.ListFontSize() * m_view->logicalDpiY() / 72));
    return font;
}

void CLabelListWindow::RefreshLabelRow(const CLabelSummary& summary) {
    m_document.RefreshLabelRow(summary);
}

void CLabelListWindow::RemoveLabelRow(int32_t key) {
    m_document.RemoveLabelRow(key);
}

int CLabelListWindow::CurrentEntry() const {
    return m_view->GetCaret() + 1;
}

int CLabelListWindow::EntryCount() const {
    return m_view->GetRowCount();
}

bool CLabelListWindow::UpdateCommand(CommandId id, bool& enabled) {
    return m_view->UpdateCommand(id, enabled);
}

bool CLabelListWindow::RunCommand(CommandId id) {
    return m_view->RunCommand(id);
}

void CLabelListWindow::closeEvent(QCloseEvent* event) {
    m_view->SaveColumnWidths();
    m_closed = true;
    CHeaderListFrame::closeEvent(event);
    m_host.ListStateChanged();
}
