#include "LabelChildWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QScrollArea>
#include <QTimer>

namespace {

// Scrolls a label larger than its window, and asks for the room the whole label takes.
class LabelScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

} // namespace

LabelChildWindow::LabelChildWindow(LabelFormat format, LabelWindowHost& host,
                                   const QString& defaultTitle)
    : m_document(std::make_unique<CLabelDoc>(host, defaultTitle)) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_document->SetFormat(format);
    m_view = CreateLabelView(format, *m_document, host, nullptr);
    m_document->SetView(m_view);
    // A label larger than the main window scrolls inside its window.
    auto* scroll = new LabelScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_view);
    setWidget(scroll);
    setWindowTitle(defaultTitle);
    m_view->InitialUpdate();
    m_document->onTitleChanged = [this] { setWindowTitle(m_document->Title()); };
    m_document->onActivate = [this] {
        if (mdiArea()) {
            mdiArea()->setActiveSubWindow(this);
        }
    };
    // Closed once the command that asked for it has finished with the document.
    m_document->onCloseRequested = [this] {
        QTimer::singleShot(0, this, [this] { CloseWithoutAsking(); });
    };
}

LabelChildWindow::~LabelChildWindow() {
    delete m_view; // before the document it shows
}

bool LabelChildWindow::UpdateCommand(CommandId id, bool& enabled) {
    return m_view->UpdateCommand(id, enabled) || m_document->UpdateCommand(id, enabled);
}

bool LabelChildWindow::RunCommand(CommandId id) {
    return m_view->RunCommand(id) || m_document->RunCommand(id);
}

QString LabelChildWindow::IdlePrompt() const {
    return m_view->Editor().BlockedReason();
}

void LabelChildWindow::CloseWithoutAsking() {
    m_closingWithoutAsking = true;
    close();
}

void LabelChildWindow::closeEvent(QCloseEvent* event) {
    if (!m_closingWithoutAsking && !m_document->SaveModified()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
