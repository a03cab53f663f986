#pragma once

#include "AboutFacts.h"
#include "ModuleInfo.h"

#include <QWidget>

#include <vector>

class AboutPrintTarget;
class QGridLayout;
class QLabel;
class QPushButton;

// The "General" page: the program's version texts, its file and the computer, with a Print
// button that prints them and the module list on the default printer.
class CAboutPgmPage : public QWidget {
    Q_OBJECT
public:
    CAboutPgmPage(const AboutFacts& facts, std::vector<ModuleInfo> modules,
                  std::vector<ModuleInfo> controls, QWidget* parent = nullptr);

    // The texts as the page shows them.
    AboutFacts Facts() const;
    // Prints through `target` from now on instead of the print engine; the page does not own
    // it. Null goes back to the engine.
    void SetPrintTarget(AboutPrintTarget* target) { m_target = target; }
    QPushButton* PrintButton() const { return m_print; }

public slots:
    // Prints the page's texts and the modules on the default printer; nothing without one.
    void Print();

private:
    QLabel* AddFact(QGridLayout* grid, int row, const QString& label, const QString& value,
                    const QString& name);

    QLabel* m_productName;
    QLabel* m_version;
    QLabel* m_copyright;
    QLabel* m_company;
    QLabel* m_created = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_executable = nullptr;
    QLabel* m_os = nullptr;
    QLabel* m_cpu = nullptr;
    QLabel* m_resolution = nullptr;
    QLabel* m_disk = nullptr;
    QLabel* m_memory = nullptr;
    QPushButton* m_print;
    std::vector<ModuleInfo> m_modules;
    std::vector<ModuleInfo> m_controls;
    AboutPrintTarget* m_target = nullptr;
};
