/*
 * Runs the Print Options dialog. The constructor fills the printer and font lists and then has
 * Load copy the stored settings into the controls. ApplyEnablingRules disables the printer-only
 * controls while output goes to a file and runs again on each toggle of the output and form
 * buttons. On OK, accept collects the controls through Shown and checks the file name, and also
 * both offsets when printing to a printer. It writes to the registry only when these checks pass.
 * m_loaded keeps the values read at load, so a stored choice missing from a list survives a save
 * unchanged.
 */
#include "PrintOptionsDialog.h"
#include "ui_PrintOptionsDialog.h"

#include "PrinterLookup.h"

#include "gui/HelpTopic.h"
#include "gui/Prompts.h"
#include "registry/Registry.h"
#include "registry/SettingsCatalogue.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPushButton>

#include <climits>

namespace {

// The label face is always offered, even when it is not installed, so its stored default can be
// shown as selected.
const char* const kLabelFace = "ALA BT Courier";

// The output file the dialog offers when none is stored: beside the program.
QString DefaultOutputFile() {
    // The program's own folder plus "Labels.txt" replaces the relative default that PrintSettings
    // carries.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Labels.txt");
}

void SortForList(QStringList& names) {
    names.sort(Qt::CaseInsensitive);
}

// Shows `text` in the drop-down list `box`; a text the list does not hold leaves nothing
// selected, and the stored value is then kept as it is.
void Select(QComboBox* box, const QString& text) {
    // Matching is exact and case-sensitive; findText returns -1 when nothing matches, which clears
    // the selection.
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

QString Chosen(const QComboBox* box, const QString& loaded) {
    // With nothing selected, the loaded value is returned, so saving does not erase a printer or
    // font the list lacks.
    return box->currentIndex() >= 0 ? box->currentText() : loaded;
}

// Puts the focus on `edit` with its text selected, so that typing replaces it.
void FocusField(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

} // namespace

QStringList PrinterChoices() {
    // Duplicates are removed before sorting, so each destination appears once.
    QStringList printers = printing::ListPrinters();
    printers.removeDuplicates();
    SortForList(printers);
    return printers;
}

QStringList FontChoices() {
    QStringList families;
    // Only scalable families are listed. The foundry part is cut only when " [" is not at the
    // start, so "Courier [Adobe]" becomes "Courier" and a name cannot become empty.
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isScalable(family)) {
            continue;
        }
        // A family that several foundries make is listed as "Family [Foundry]"; the list
        // names each family once.
        const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
        families << (foundry > 0 ? family.left(foundry) : family);
    }
    // The label face is added before removeDuplicates, so it appears once even when installed.
    families << QString::fromLatin1(kLabelFace);
    families.removeDuplicates();
    SortForList(families);
    return families;
}

QStringList FontSizeChoices() {
    return {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48"};
}

PrintOptionsDialog::PrintOptionsDialog(QWidget* parent, const QString& labelFolder)
    : PrintOptionsDialog(parent, labelFolder, registry::Registry::Default()) {}

PrintOptionsDialog::PrintOptionsDialog(QWidget* parent, const QString& labelFolder,
                                       registry::Registry& registry)
    : QDialog(parent), m_ui(std::make_unique<Ui::PrintOptionsDialog>()), m_registry(registry),
      m_labelFolder(labelFolder) {
    // setupUi and the list filling come before Load so that Select can find the items. The toggle
    // connections come after Load, so ApplyEnablingRules is called once explicitly to match the
    // loaded boxes.
    m_ui->setupUi(this);
    m_ui->printer->addItems(PrinterChoices());
    m_ui->font->addItems(FontChoices());
    Load();
    ApplyEnablingRules();
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(m_ui->outputToFile),
                                    static_cast<QAbstractButton*>(m_ui->continuous),
                                    static_cast<QAbstractButton*>(m_ui->sheet)}) {
        connect(button, &QAbstractButton::toggled, this, &PrintOptionsDialog::ApplyEnablingRules);
    }
    connect(m_ui->browse, &QPushButton::clicked, this, &PrintOptionsDialog::Browse);
    // accepted is routed to the overridden accept, which validates before closing.
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &PrintOptionsDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &PrintOptionsDialog::reject);
    QPushButton* help = m_ui->buttonBox->button(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help"));
    HelpTopic::Connect(help, QStringLiteral("printing.html#print-options"));
}

PrintOptionsDialog::~PrintOptionsDialog() = default;

void PrintOptionsDialog::Load() {
    // PrintSettings::Read fills a default file name when none is stored. TryReadText tells the two
    // cases apart, so a missing entry gets the path beside the program instead.
    m_loaded = PrintSettings::Read(m_registry);
    std::string storedFile;
    if (!registry::SettingsCatalogue::TryReadText(registry::Setting::PrintFile, storedFile,
                                                  m_registry)) {
        m_loaded.file = DefaultOutputFile();
    }
    if (m_loaded.printer.isEmpty()) {
        // An empty stored printer falls back to the system's default printer.
        m_loaded.printer = printing::GetDefaultPrinterName();
    }
    m_ui->order->setCurrentIndex(m_loaded.OrderIndex());
    Select(m_ui->printer, m_loaded.printer);
    Select(m_ui->font, m_loaded.font);
    Select(m_ui->fontSize, m_loaded.labelFontSize);
    m_ui->bold->setChecked(m_loaded.bold);
    (m_loaded.continuous == 0 ? m_ui->continuous : m_ui->sheet)->setChecked(true);
    m_ui->top->setText(m_loaded.top);
    m_ui->left->setText(m_loaded.left);
    (m_loaded.unit == 1 ? m_ui->centimeters : m_ui->inches)->setChecked(true);
    m_ui->promptForOptions->setChecked(m_loaded.promptForOptions);
    m_ui->outputToFile->setChecked(m_loaded.outputToFile);
    m_ui->fileName->setText(m_loaded.file);
}

void PrintOptionsDialog::ApplyEnablingRules() {
    const bool toFile = m_ui->outputToFile->isChecked();
    m_ui->fileName->setEnabled(toFile);
    m_ui->browse->setEnabled(toFile);
    // The Form, Offsets and Units groups go off whole, their titles with them.
    const QList<QWidget*> printerOnly = {m_ui->printerLabel, m_ui->printer,   m_ui->fontLabel,
                                         m_ui->font,         m_ui->bold,      m_ui->formGroup,
                                         m_ui->offsetsGroup, m_ui->unitsGroup};
    for (QWidget* control : printerOnly) {
        control->setEnabled(!toFile);
    }
    // Prompting for options applies only to sheets printed on a printer.
    m_ui->promptForOptions->setEnabled(m_ui->sheet->isChecked() && !toFile);
}

void PrintOptionsDialog::Browse() {
    Prompts::FileRequest request;
    request.title = QStringLiteral("Output File");
    // Browsing starts in the label folder when one was given, else in the folder of the name
    // typed.
    request.folder =
        m_labelFolder.isEmpty() ? QFileInfo(m_ui->fileName->text()).absolutePath() : m_labelFolder;
    request.fileName = QStringLiteral("*.txt");
    request.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.acceptText = QStringLiteral("&Save");
    QString path = Prompts::ChooseFile(this, request);
    if (path.isEmpty()) {
        return;
    }
    // A name typed without an extension gets the text file's.
    if (QFileInfo(path).suffix().isEmpty() && !path.endsWith('.')) {
        path += QStringLiteral(".txt");
    }
    m_ui->fileName->setText(path);
}

QString PrintOptionsDialog::FullFileName() const {
    const QString text = m_ui->fileName->text();
    // Blank names, names with a NUL and names ending in a slash are refused before QFileInfo
    // resolves a relative name against the current directory.
    if (text.trimmed().isEmpty() || text.contains(QChar(u'\0')) || text.endsWith('/')) {
        return {};
    }
    const QFileInfo file(text);
    const QString full = file.absoluteFilePath();
    // A directory, or a path whose local 8-bit form is PATH_MAX bytes or longer, names no file.
    if (file.isDir() || full.toLocal8Bit().size() >= PATH_MAX) {
        return {};
    }
    return full;
}

PrintSettings PrintOptionsDialog::Shown() const {
    PrintSettings settings;
    settings.order = m_ui->order->currentText();
    settings.printer = Chosen(m_ui->printer, m_loaded.printer);
    settings.font = Chosen(m_ui->font, m_loaded.font);
    settings.labelFontSize = Chosen(m_ui->fontSize, m_loaded.labelFontSize);
    settings.bold = m_ui->bold->isChecked();
    // The checked continuous button stores 0 and sheets store 1.
    settings.continuous = m_ui->continuous->isChecked() ? 0 : 1;
    settings.top = m_ui->top->text();
    settings.left = m_ui->left->text();
    // Centimetres store 1 and inches store 0.
    settings.unit = m_ui->centimeters->isChecked() ? 1 : 0;
    settings.outputToFile = m_ui->outputToFile->isChecked();
    settings.file = m_ui->fileName->text();
    settings.promptForOptions = m_ui->promptForOptions->isChecked();
    return settings;
}

void PrintOptionsDialog::accept() {
    PrintSettings settings = Shown();
    // The file name is checked even when output goes to the printer; a valid name is stored in its
    // full form.
    const QString full = FullFileName();
    if (!full.isEmpty()) {
        settings.file = full;
    } else if (settings.outputToFile) {
        Prompts::Show(this, QStringLiteral("Enter a valid file name"));
        FocusField(m_ui->fileName);
        // OkPressed is emitted even though the dialog stays open.
        emit OkPressed();
        return;
    } else {
        // The field cannot be corrected while it is disabled; the next time the file is
        // chosen it starts from the program's default again.
        settings.file = DefaultOutputFile();
    }
    // Offsets only matter, and can only be corrected, while printing to a printer.
    if (!settings.outputToFile) {
        // Top is checked before left, so focus lands on the first bad offset.
        for (QLineEdit* offset : {m_ui->top, m_ui->left}) {
            if (!OffsetInRange(offset->text(), settings.unit)) {
                Prompts::Show(this, QStringLiteral("Enter an offset of at most 32 inches "
                                                   "(81 centimeters) either way."));
                FocusField(offset);
                emit OkPressed();
                return;
            }
        }
    }
    // Settings are written before the dialog closes and OkPressed is emitted, so a listener reads
    // the new values.
    settings.Write(m_registry);
    QDialog::accept();
    emit OkPressed();
}
