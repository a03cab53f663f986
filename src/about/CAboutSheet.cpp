/*
 * Builds the About dialog. Under a wait cursor it walks the program's modules and gathers its
 * facts, then gives the General page the modules and the controls as two lists and gives the
 * Loaded Modules page one combined list.
 */
#include "CAboutSheet.h"

#include "AboutFacts.h"
#include "CAboutDlls.h"
#include "CAboutPgmPage.h"
#include "CModuleWalk.h"
#include "ModuleInfo.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/WaitCursor.h"

CAboutSheet::CAboutSheet(const QString& caption, const QString& executable, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    setObjectName(QStringLiteral("AboutSheet"));
    setWindowTitle(caption);
    std::vector<ModuleInfo> modules;
    std::vector<ModuleInfo> controls;
    AboutFacts facts;
    {
        // The wait cursor is shown only while the walk and the gathering run, and it is restored
        // before any widget is built.
        const WaitCursor wait;
        CModuleWalk walk;
        // The walk takes a native file name, which is encoded by QFile::encodeName.
        walk.WalkFrom(QFile::encodeName(executable).toStdString());
        modules = CollectModules(walk);
        controls = CollectControls(executable);
        facts = GatherAboutFacts(executable);
    }
    // The list shows the controls first, the last named first, then the modules in the order
    // the walk found them.
    std::vector<ModuleInfo> entries(controls.rbegin(), controls.rend());
    entries.insert(entries.end(), modules.begin(), modules.end());

    m_general = new CAboutPgmPage(facts, modules, controls, m_tabs);
    m_modules = new CAboutDlls(entries, m_tabs);
    m_tabs->addTab(m_general, tr("General"));
    m_tabs->addTab(m_modules, tr("Loaded Modules"));

    // No page changes anything, and nothing is connected to Apply's click.
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    resize(640, 520);
}
