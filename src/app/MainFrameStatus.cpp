// The main window's status bar: the label file's path, the active label's edit and print
// status, insert or overtype, and the label count; a command's prompt across the whole bar.
#include "CMainFrame.h"

#include "gui/PathPane.h"

#include <QLabel>
#include <QStatusBar>

namespace {

// The text that sizes each of panes 1 to 4.
const char* const kSizingTexts[] = {"Not Edited", "Not Marked", "OVR", "999 of 999"};

} // namespace

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    m_pathPane = new PathPane(bar);
    m_pathPane->setObjectName(QStringLiteral("pane0"));
    m_pathPane->SetIdleText(QStringLiteral("Ready"));
    m_panes[0] = m_pathPane;
    bar->addWidget(m_pathPane, 1);
    for (int i = 1; i < 5; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        m_panes[i]->setAlignment(Qt::AlignCenter);
        m_panes[i]->setFrameShape(QFrame::Panel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
        const int width = m_panes[i]->fontMetrics().horizontalAdvance(kSizingTexts[i - 1]);
        m_panes[i]->setMinimumWidth(width + 12);
        bar->addPermanentWidget(m_panes[i]);
    }
    // A prompt takes the whole bar; the panes come back when it goes.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        for (int i = 1; i < 5; ++i) {
            m_panes[i]->setVisible(message.isEmpty());
        }
        if (message.isEmpty() && !m_idlePrompt.isEmpty()) {
            ScheduleUpdate(); // a prompt went: the active window's own one comes back
        }
    });
}

// The active window's prompt stays in the bar while nothing else is shown there.
void CMainFrame::UpdateIdlePrompt() {
    const CommandTarget* target = ActiveTarget();
    const QString prompt = target ? target->IdlePrompt() : QString();
    QStatusBar* bar = statusBar();
    const QString shown = bar->currentMessage();
    if ((shown.isEmpty() || shown == m_idlePrompt) && shown != prompt) {
        m_idlePrompt = prompt;
        if (prompt.isEmpty()) {
            bar->clearMessage();
        } else {
            bar->showMessage(prompt);
        }
    }
    m_idlePrompt = prompt;
}

void CMainFrame::UpdateStatusPanes() {
    m_pathPane->SetPath(m_labelFile.IsOpen() ? QString::fromStdString(m_labelFile.GetPath())
                                             : QString());
    m_panes[3]->setText(m_insertMode ? QStringLiteral("INS") : QStringLiteral("OVR"));
    const QString count = CountPaneText();
    m_panes[4]->setEnabled(!count.isEmpty());
    m_panes[4]->setText(count);
    UpdateIdlePrompt();
}

void CMainFrame::SetLabelStatus(const QString& edit, const QString& print) {
    if (m_panes[1]->text() != edit) {
        m_panes[1]->setText(edit);
    }
    if (m_panes[2]->text() != print) {
        m_panes[2]->setText(print);
    }
}
