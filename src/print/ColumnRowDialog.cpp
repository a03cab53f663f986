/*
 * Provides the dialog that asks for a start column and row, checking the typed text only when OK
 * is pressed, and AskStartPosition, which either skips the dialog, shows it, or answers it from a
 * StartPositionScript. A script registers itself in a file-level pointer when constructed. It
 * unregisters only if it is still the registered one. Scripted entries are typed straight into the
 * fields, so accept() runs the same checks a user's input gets, and a refused entry ends as a
 * Cancel.
 */
#include "ColumnRowDialog.h"
#include "ui_ColumnRowDialog.h"

#include "gui/HelpTopic.h"
#include "gui/Prompts.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The most recently constructed script. AskStartPosition consults it before showing anything.
StartPositionScript* g_script = nullptr;

// The number typed into `spin`, if the text is one.
std::optional<int> Typed(const QSpinBox* spin) {
    bool ok = false;
    // cleanText drops any prefix or suffix. Text that is not a whole integer, such as an empty
    // field or "3a", gives nullopt.
    const int value = spin->cleanText().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Types `value` into `spin` as the keyboard would leave it, unchecked.
void TypeInto(QSpinBox* spin, int value) {
    // Setting the line edit's text skips the spin box's clamping, so an out-of-range number stays
    // as typed until accept() checks it.
    if (auto* edit = spin->findChild<QLineEdit*>()) {
        edit->setText(QString::number(value));
    }
}

} // namespace

ColumnRowDialog::ColumnRowDialog(QWidget* parent, SheetPositions limits)
    : QDialog(parent), m_ui(std::make_unique<Ui::ColumnRowDialog>()) {
    m_ui->setupUi(this);
    m_ui->column->setRange(1, limits.columns);
    m_ui->row->setRange(1, limits.rows);
    m_ui->column->setValue(1);
    m_ui->row->setValue(1);
    // The column starts selected, so the first keystroke replaces the default 1.
    m_ui->column->selectAll();
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &ColumnRowDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &ColumnRowDialog::reject);
    QPushButton* help = m_ui->buttonBox->button(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help"));
    HelpTopic::Connect(help, QStringLiteral("printing.html#column-row"));
    // Wide enough for its title beside the window manager's buttons, and no taller than its
    // fields need.
    const int titleWidth = fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + 120;
    // For example, a title 200 pixels wide gives 200 * 3 / 2 + 120 = 420, used unless the layout
    // needs more.
    setMinimumWidth(std::max(minimumSizeHint().width(), titleWidth));
    resize(minimumWidth(), minimumSizeHint().height());
}

ColumnRowDialog::~ColumnRowDialog() = default;

SheetPosition ColumnRowDialog::Position() const {
    // Reads the typed text rather than value(), so it matches what accept() checked. Text that
    // cannot be read falls back to 1.
    return {Typed(m_ui->column).value_or(1), Typed(m_ui->row).value_or(1)};
}

void ColumnRowDialog::accept() {
    // The spin boxes keep their values in range, but what is typed is only taken on OK.
    for (QSpinBox* spin : {m_ui->column, m_ui->row}) {
        const std::optional<int> value = Typed(spin);
        QString problem;
        if (!value) {
            problem = QStringLiteral("Please enter an integer.");
        } else if (*value < spin->minimum() || *value > spin->maximum()) {
            problem = QStringLiteral("Please enter an integer between %1 and %2.")
                          .arg(spin->minimum())
                          .arg(spin->maximum());
        }
        if (!problem.isEmpty()) {
            Prompts::Show(this, problem);
            spin->setFocus();
            spin->selectAll();
            // Returning without QDialog::accept keeps the dialog open and its result unchanged.
            return;
        }
    }
    QDialog::accept();
}

std::optional<SheetPosition> AskStartPosition(int format, QWidget* parent) {
    const PrintSettings settings = PrintSettings::Read();
    // Asks nothing and gives (1, 1) when prompting is off, output goes to a file, or labels are
    // not on sheets.
    if (!settings.promptForOptions || settings.outputToFile || !settings.Sheets()) {
        return SheetPosition{};
    }
    const SheetPositions limits = StartPositionLimits(format);
    ColumnRowDialog dialog(parent, limits);
    if (g_script) {
        // The limits are recorded before any entry is taken, so a scripted Cancel is still
        // recorded.
        g_script->m_shown.push_back(limits);
        std::optional<SheetPosition> entry;
        if (!g_script->m_entries.empty()) {
            entry = g_script->m_entries.front();
            g_script->m_entries.pop_front();
        }
        // An empty queue and an empty entry both count as Cancel.
        if (!entry) {
            return std::nullopt;
        }
        TypeInto(dialog.findChild<QSpinBox*>(QStringLiteral("column")), entry->column);
        TypeInto(dialog.findChild<QSpinBox*>(QStringLiteral("row")), entry->row);
        // If accept() refuses the entry, QDialog::accept never runs, so result() is not Accepted
        // and the call returns nullopt.
        dialog.accept();
        return dialog.result() == QDialog::Accepted ? std::optional(dialog.Position())
                                                    : std::nullopt;
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Position();
}

StartPositionScript::StartPositionScript() {
    // The latest script wins. An earlier one stays unregistered while this one lives.
    g_script = this;
}

StartPositionScript::~StartPositionScript() {
    // Destroying an older script leaves a newer registration in place.
    if (g_script == this) {
        g_script = nullptr;
    }
}
