#pragma once

#include <QDialog>

class CAboutDlls;
class CAboutPgmPage;
class QDialogButtonBox;
class QTabWidget;

// The About box: a sheet of two pages, "General" and "Loaded Modules", with the sheet's OK,
// Cancel and Apply buttons. Nothing on the pages changes, so Apply stays disabled.
class CAboutSheet : public QDialog {
    Q_OBJECT
public:
    // A sheet for the program file `executable`, captioned `caption`; it gathers the facts and
    // walks the modules at once.
    CAboutSheet(const QString& caption, const QString& executable, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return m_tabs; }
    CAboutPgmPage* GeneralPage() const { return m_general; }
    CAboutDlls* ModulesPage() const { return m_modules; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    QTabWidget* m_tabs;
    CAboutPgmPage* m_general = nullptr;
    CAboutDlls* m_modules = nullptr;
    QDialogButtonBox* m_buttons;
};
