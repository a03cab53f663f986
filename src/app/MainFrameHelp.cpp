// The Help menu, F1 and What's This, and the topics the dialogs' Help buttons ask for.
#include "CMainFrame.h"

#include "CLabelApp.h"

#include "about/AboutBox.h"
#include "app/help/HelpWindow.h"
#include "editor/LabelChildWindow.h"
#include "gui/Prompts.h"
#include "list/CLabelListWindow.h"

#include <QMdiArea>
#include <QWhatsThis>

HelpWindow& CMainFrame::Help() {
    if (!m_help) {
        // A window of its own beside the main window, not a child of it.
        m_help = std::make_unique<HelpWindow>(m_app.HelpFolder());
    }
    return *m_help;
}

bool CMainFrame::IsHelpCommandEnabled(CommandId id) const {
    if (id == CommandId::Tutorama) {
        return HelpWindow::HasWalkthrough(m_app.HelpFolder());
    }
    return true;
}

void CMainFrame::RunHelpCommand(CommandId id) {
    switch (id) {
    case CommandId::HelpIndex:
        Help().ShowIndex();
        break;
    case CommandId::HelpContents:
        Help().ShowContents();
        break;
    case CommandId::UsingHelp:
        Help().ShowUsingHelp();
        break;
    case CommandId::LicenseAgreement:
        Help().ShowLicense();
        break;
    case CommandId::ContextHelp:
        QWhatsThis::enterWhatsThisMode();
        break;
    case CommandId::Help:
        Help().ShowTopic(ActiveWindowTopic());
        break;
    case CommandId::Tutorama:
        if (HelpWindow::HasWalkthrough(m_app.HelpFolder())) {
            Help().ShowWalkthrough();
        } else {
            Prompts::Show(
                this,
                QStringLiteral("Unable to run the Tutorama (%1).  The Tutorama may not be "
                               "installed correctly.  Please reinstall Labelwright and "
                               "try again.")
                    .arg(m_app.HelpFolder()),
                Prompts::Icon::Error);
        }
        break;
    case CommandId::About:
        ShowAboutBox(this);
        break;
    default:
        break;
    }
}

// The topic about what is in front: the active label window or list, else the main window.
QString CMainFrame::ActiveWindowTopic() const {
    const QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (dynamic_cast<const LabelChildWindow*>(active)) {
        return QStringLiteral("editing.html#label-window");
    }
    if (dynamic_cast<const CLabelListWindow*>(active)) {
        return QStringLiteral("list.html#label-list");
    }
    return QStringLiteral("main.html#main-window");
}
