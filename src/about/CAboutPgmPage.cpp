/*
 * Builds the "General" page of the About box and prints it. The constructor turns each text of
 * AboutFacts into a selectable label, named after its fact, and lays the labels out beside the
 * icon and in the "Program" and "Computer" group boxes. Facts reads those labels back, and Print
 * hands that copy, with the module and control lists, to AboutPrintTexts and then to the injected
 * print target or to a job target made for that one call.
 */
#include "CAboutPgmPage.h"

#include "AboutPrintOut.h"

#include "print/PrinterLookup.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every text on the page goes through here, so each one can be selected with the mouse and found
// by its object name.
QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CAboutPgmPage::CAboutPgmPage(const AboutFacts& facts, std::vector<ModuleInfo> modules,
                             std::vector<ModuleInfo> controls, QWidget* parent)
    : QWidget(parent), m_productName(MakeLabel(facts.productName, "ProductName", this)),
      m_version(MakeLabel(facts.version, "ProductVersion", this)),
      m_copyright(MakeLabel(facts.copyright, "Copyright", this)),
      m_company(MakeLabel(facts.company, "Company", this)),
      m_print(new QPushButton(tr("&Print"), this)), m_modules(std::move(modules)),
      m_controls(std::move(controls)) {
    setObjectName(QStringLiteral("GeneralPage"));
    QFont bold = m_productName->font();
    bold.setBold(true);
    m_productName->setFont(bold);

    auto* icon = new QLabel(this);
    // The program's window icon at 48 by 48 pixels, kept at the top rather than centred against
    // the four version lines.
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* versions = new QVBoxLayout;
    for (QLabel* label : {m_productName, m_version, m_copyright, m_company}) {
        versions->addWidget(label);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    // A stretch of 1 gives the text column all the width left beside the icon.
    top->addLayout(versions, 1);

    auto* fileBox = new QGroupBox(tr("Program"), this);
    auto* fileGrid = new QGridLayout(fileBox);
    // Each call returns the value label, which is kept so that Facts can read it back.
    m_created = AddFact(fileGrid, 0, QStringLiteral("Created:"), facts.created, "Created");
    m_size = AddFact(fileGrid, 1, QStringLiteral("Size:"), facts.size, "Size");
    m_executable =
        AddFact(fileGrid, 2, QStringLiteral("Executable:"), facts.executable, "Executable");
    // The executable's path can be long, and wrapping keeps it from widening the dialog.
    m_executable->setWordWrap(true);

    auto* systemBox = new QGroupBox(tr("Computer"), this);
    auto* systemGrid = new QGridLayout(systemBox);
    m_os = AddFact(systemGrid, 0, QStringLiteral("O/S:"), facts.os, "OperatingSystem");
    m_cpu = AddFact(systemGrid, 1, QStringLiteral("CPU:"), facts.cpu, "Cpu");
    m_resolution =
        AddFact(systemGrid, 2, QStringLiteral("Resolution:"), facts.resolution, "Resolution");
    m_disk = AddFact(systemGrid, 3, QStringLiteral("Disk:"), facts.disk, "Disk");
    m_memory = AddFact(systemGrid, 4, QStringLiteral("Memory:"), facts.memory, "Memory");

    m_print->setObjectName(QStringLiteral("PrintButton"));
    connect(m_print, &QPushButton::clicked, this, &CAboutPgmPage::Print);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fileBox);
    layout->addWidget(systemBox);
    // The stretch takes the spare height, so the boxes stay at the top and the button at the
    // bottom.
    layout->addStretch(1);
    layout->addLayout(buttons);
}

// Puts the caption in column 0 and the value in column 1 of `row`. The caption is named `name`
// plus "Label" and the value is named `name`, so "Created" gives "CreatedLabel" and "Created".
// Adding the labels to a layout that is set on a group box makes that box their parent.
QLabel* CAboutPgmPage::AddFact(QGridLayout* grid, int row, const QString& label,
                               const QString& value, const QString& name) {
    QLabel* caption = MakeLabel(label, name + QStringLiteral("Label"), this);
    QLabel* text = MakeLabel(value, name, this);
    grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(text, row, 1);
    grid->setColumnStretch(1, 1);
    return text;
}

// The values come from the labels rather than from the facts the page was built with, so a print
// shows what the page shows.
AboutFacts CAboutPgmPage::Facts() const {
    AboutFacts facts;
    facts.productName = m_productName->text();
    facts.version = m_version->text();
    facts.copyright = m_copyright->text();
    facts.company = m_company->text();
    facts.created = m_created->text();
    facts.size = m_size->text();
    facts.executable = m_executable->text();
    facts.os = m_os->text();
    facts.cpu = m_cpu->text();
    facts.resolution = m_resolution->text();
    facts.disk = m_disk->text();
    facts.memory = m_memory->text();
    return facts;
}

void CAboutPgmPage::Print() {
    // An empty name means there is no default printer, and nothing is printed or reported.
    const QString printer = printing::GetDefaultPrinterName();
    if (printer.isEmpty()) {
        return;
    }
    const QStringList texts = AboutPrintTexts(Facts(), m_modules, m_controls);
    if (m_target) {
        PrintAboutTexts(*m_target, printer, texts, this);
        return;
    }
    // Without an injected target, a job target is made for this one print and released when Print
    // returns.
    const auto job = MakePrintJobTarget();
    PrintAboutTexts(*job, printer, texts, this);
}
