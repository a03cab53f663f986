/*
 * Tests PrintOptionsDialog against a registry of its own for each test. The dialog shows the
 * stored print settings, or defaults where they are missing or unusable. It enables controls
 * according to the output-to-file and sheet/continuous choices. On OK it checks the file name and
 * offsets, storing every value only when both pass. The Dialog wrapper finds controls by object
 * name as a person would see them. Prompts::Script answers message boxes and file choosers, and
 * TearDown fails on any it did not expect. PrintSettings::Read and StoredNames show what OK wrote.
 */
#include "OptionsFixture.h"

#include "gui/Prompts.h"
#include "print/PrintOptionsDialog.h"
#include "print/PrintSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using registry::Setting;

namespace {

// The dialog as a person sees it: found by the names of its controls.
class Dialog {
public:
    // Shown on construction so that Closed can tell when OK or Cancel hides it.
    explicit Dialog(const QString& labelFolder = {}) : m_dialog(nullptr, labelFolder) {
        m_dialog.show();
    }
    PrintOptionsDialog& Widget() { return m_dialog; }
    template <typename T> T* Get(const char* name) {
        T* control = m_dialog.findChild<T*>(QString::fromLatin1(name));
        // A missing name is reported as a failure together with that name.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QComboBox* Combo(const char* name) { return Get<QComboBox>(name); }
    QLineEdit* Edit(const char* name) { return Get<QLineEdit>(name); }
    QAbstractButton* Button(const char* name) { return Get<QAbstractButton>(name); }
    bool Enabled(const char* name) { return Get<QWidget>(name)->isEnabled(); }
    void PressOk() { Get<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }
    void PressCancel() {
        Get<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    }
    // Accepting or rejecting hides the dialog, which is what this reads.
    bool Closed() const { return !m_dialog.isVisible(); }

private:
    PrintOptionsDialog m_dialog;
};

// The controls that only matter when printing to a printer.
const char* const kPrinterControls[] = {"printer", "font",   "bold", "continuous", "sheet",
                                        "inches",  "centimeters", "top",  "left"};

} // namespace

class PrintOptionsDialogTest : public OptionsTest {
protected:
    void TearDown() override {
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(" | ").toStdString();
        OptionsTest::TearDown();
    }
    Prompts::Script script;
};

TEST_F(PrintOptionsDialogTest, ListsHoldTheirChoices) {
    Dialog dialog;
    QComboBox* order = dialog.Combo("order");
    QStringList orders;
    for (int i = 0; i < order->count(); ++i) {
        orders << order->itemText(i);
    }
    // The order list holds exactly these four entries.
    EXPECT_EQ(orders, QStringList({"Date/time added", "Spine", "Author 1", "Title 1"}));

    QComboBox* sizes = dialog.Combo("fontSize");
    QStringList sizeTexts;
    for (int i = 0; i < sizes->count(); ++i) {
        sizeTexts << sizes->itemText(i);
    }
    EXPECT_EQ(sizeTexts, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22",
                                      "24", "26", "28", "36", "48"}));

    // Fonts: the label font always, each family once, in the order of the list.
    QComboBox* fonts = dialog.Combo("font");
    QStringList families;
    for (int i = 0; i < fonts->count(); ++i) {
        families << fonts->itemText(i);
    }
    EXPECT_TRUE(families.contains("ALA BT Courier"));
    EXPECT_GT(families.size(), 1) << "the machine's fonts are listed too";
    QStringList unique = families;
    unique.removeDuplicates();
    EXPECT_EQ(unique, families);
    for (qsizetype i = 1; i < families.size(); ++i) {
        // The families are sorted without regard to case.
        EXPECT_LE(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0) << families[i].toStdString();
    }
    for (const QString& family : families) {
        // No family carries a bracketed suffix.
        EXPECT_FALSE(family.contains(" [")) << family.toStdString();
    }
}

TEST_F(PrintOptionsDialogTest, ShowsTheStoredValues) {
    StoreText(Setting::PrintOrder, "Title 1");
    StoreText(Setting::Font, "ALA BT Courier");
    StoreText(Setting::LabelFontSize, "18");
    StoreNumber(Setting::Bold, 1);
    // A stored 0 selects continuous stock, and Unit 1 selects centimeters.
    StoreNumber(Setting::Continuous, 0);
    StoreNumber(Setting::Unit, 1);
    StoreText(Setting::Top, "0.25");
    StoreText(Setting::Left, "-1");
    StoreNumber(Setting::PromptForOptions, 1);
    StoreNumber(Setting::OutputToFile, 1);
    StoreText(Setting::PrintFile, "/srv/labels/out.txt");
    Dialog dialog;
    EXPECT_EQ(dialog.Widget().windowTitle(), "Print Options");
    EXPECT_EQ(dialog.Combo("order")->currentText(), "Title 1");
    EXPECT_EQ(dialog.Combo("font")->currentText(), "ALA BT Courier");
    EXPECT_EQ(dialog.Combo("fontSize")->currentText(), "18");
    EXPECT_TRUE(dialog.Button("bold")->isChecked());
    EXPECT_TRUE(dialog.Button("continuous")->isChecked());
    EXPECT_FALSE(dialog.Button("sheet")->isChecked());
    EXPECT_TRUE(dialog.Button("centimeters")->isChecked());
    EXPECT_EQ(dialog.Edit("top")->text(), "0.25");
    EXPECT_EQ(dialog.Edit("left")->text(), "-1");
    EXPECT_TRUE(dialog.Button("promptForOptions")->isChecked());
    EXPECT_TRUE(dialog.Button("outputToFile")->isChecked());
    EXPECT_EQ(dialog.Edit("fileName")->text(), "/srv/labels/out.txt");
}

TEST_F(PrintOptionsDialogTest, MissingOrUnusableValuesShowTheirDefaults) {
    // Unit 4 and the order "Copies" match no choice, so the first choices are shown instead.
    StoreNumber(Setting::Unit, 4);
    StoreText(Setting::PrintOrder, "Copies");
    Dialog dialog;
    EXPECT_TRUE(dialog.Button("sheet")->isChecked()); // "Continuous" missing: sheets
    EXPECT_TRUE(dialog.Button("inches")->isChecked());
    EXPECT_EQ(dialog.Combo("order")->currentText(), "Date/time added");
    EXPECT_EQ(dialog.Combo("fontSize")->currentText(), "12");
    EXPECT_EQ(dialog.Edit("top")->text(), "0.0");
    // No stored file: the one beside the program.
    EXPECT_EQ(dialog.Edit("fileName")->text(),
              QCoreApplication::applicationDirPath() + "/Labels.txt");
}

TEST_F(PrintOptionsDialogTest, OutputToTextFileTurnsThePrinterControlsOff) {
    // Both starting states are tried, and each click flips every control checked.
    for (const bool toFile : {false, true}) {
        StoreNumber(Setting::OutputToFile, toFile ? 1 : 0);
        Dialog dialog;
        EXPECT_EQ(dialog.Enabled("fileName"), toFile);
        EXPECT_EQ(dialog.Enabled("browse"), toFile);
        for (const char* name : kPrinterControls) {
            EXPECT_EQ(dialog.Enabled(name), !toFile) << name;
        }
        EXPECT_TRUE(dialog.Enabled("order"));
        EXPECT_TRUE(dialog.Enabled("fontSize"));
        // Sheets are selected, yet asking for the position only goes with a printer.
        EXPECT_EQ(dialog.Enabled("promptForOptions"), !toFile);

        dialog.Button("outputToFile")->click();
        EXPECT_EQ(dialog.Enabled("fileName"), !toFile);
        EXPECT_EQ(dialog.Enabled("browse"), !toFile);
        for (const char* name : kPrinterControls) {
            EXPECT_EQ(dialog.Enabled(name), toFile) << name;
        }
        EXPECT_EQ(dialog.Enabled("promptForOptions"), toFile);
    }
}

TEST_F(PrintOptionsDialogTest, PromptForOptionsGoesWithSheetsOnly) {
    // Continuous stock is stored, so asking for a start position is off from the start.
    StoreNumber(Setting::Continuous, 0);
    Dialog dialog;
    EXPECT_FALSE(dialog.Enabled("promptForOptions"));
    dialog.Button("sheet")->click();
    EXPECT_TRUE(dialog.Enabled("promptForOptions"));
    dialog.Button("continuous")->click();
    EXPECT_FALSE(dialog.Enabled("promptForOptions"));
}

TEST_F(PrintOptionsDialogTest, OffsetFieldsTakeEightCharacters) {
    Dialog dialog;
    for (const char* name : {"top", "left"}) {
        QLineEdit* edit = dialog.Edit(name);
        edit->clear();
        QTest::keyClicks(edit, "-0.1234567");
        // Ten characters are typed and the first eight are kept.
        EXPECT_EQ(edit->text(), "-0.12345") << name;
    }
}

TEST_F(PrintOptionsDialogTest, OkStoresEveryValueWithTheFullFileName) {
    Dialog dialog;
    dialog.Combo("order")->setCurrentText("Spine");
    dialog.Combo("font")->setCurrentText("ALA BT Courier");
    dialog.Combo("fontSize")->setCurrentText("36");
    dialog.Button("bold")->click();
    dialog.Button("continuous")->click();
    dialog.Button("centimeters")->click();
    dialog.Edit("top")->setText("-2.5");
    dialog.Edit("left")->setText("1.75");
    dialog.Button("outputToFile")->click();
    dialog.Edit("fileName")->setText("printed/labels.txt");
    dialog.PressOk();
    EXPECT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Widget().result(), QDialog::Accepted);

    const PrintSettings stored = PrintSettings::Read();
    EXPECT_EQ(stored.order, "Spine");
    EXPECT_EQ(stored.font, "ALA BT Courier");
    EXPECT_EQ(stored.labelFontSize, "36");
    EXPECT_TRUE(stored.bold);
    EXPECT_EQ(stored.continuous, 0);
    // The centimeters button stores unit 1.
    EXPECT_EQ(stored.unit, 1);
    EXPECT_EQ(stored.top, "-2.5");
    EXPECT_EQ(stored.left, "1.75");
    EXPECT_TRUE(stored.outputToFile);
    // The continuous click disabled asking for the position, so it is stored as off.
    EXPECT_FALSE(stored.promptForOptions);
    // A relative name is stored made absolute against the current directory.
    EXPECT_EQ(stored.file, QDir::current().absoluteFilePath("printed/labels.txt"));
    // OK writes all twelve print values at once.
    EXPECT_EQ(StoredNames().size(), 12u);
}

TEST_F(PrintOptionsDialogTest, ValuesTheListsDoNotHoldAreKept) {
    // A printer, font and size the lists lack are written back unchanged by OK.
    StoreText(Setting::Printer, "Printer Long Gone");
    StoreText(Setting::Font, "Font Nobody Has");
    StoreText(Setting::LabelFontSize, "13");
    Dialog dialog;
    dialog.PressOk();
    ASSERT_TRUE(dialog.Closed());
    const PrintSettings stored = PrintSettings::Read();
    EXPECT_EQ(stored.printer, "Printer Long Gone");
    EXPECT_EQ(stored.font, "Font Nobody Has");
    EXPECT_EQ(stored.labelFontSize, "13");
}

TEST_F(PrintOptionsDialogTest, AnInvalidFileNameKeepsTheDialogOpen) {
    QDir(QString::fromStdString(dir.Path())).mkpath("folder");
    const QString folder = QString::fromStdString(dir.File("folder"));
    // An empty name, a blank one and an existing folder with or without a slash are each refused.
    for (const QString& name : {QString(), QString("   "), folder, folder + "/"}) {
        StoreNumber(Setting::OutputToFile, 1);
        Dialog dialog;
        dialog.Combo("order")->setCurrentText("Spine");
        dialog.Edit("fileName")->setText(name);
        dialog.PressOk();
        EXPECT_FALSE(dialog.Closed()) << name.toStdString();
        EXPECT_EQ(script.Shown(), QStringList({"Enter a valid file name"}));
        // Focus returns to the field at fault.
        EXPECT_EQ(dialog.Widget().focusWidget(), dialog.Edit("fileName"));
        EXPECT_EQ(PrintSettings::Read().order, "Date/time added") << "nothing is stored";
        // Clears what was shown so the next name's check starts from nothing.
        script.Clear();
    }
}

TEST_F(PrintOptionsDialogTest, OffsetsBeyondWhatThePrinterTakesAreRefused) {
    Dialog dialog;
    dialog.Edit("left")->setText("33");
    // 33 inches is refused for left, and nothing is stored.
    dialog.PressOk();
    EXPECT_FALSE(dialog.Closed());
    ASSERT_EQ(script.Shown().size(), 1);
    EXPECT_EQ(dialog.Widget().focusWidget(), dialog.Edit("left"));
    EXPECT_EQ(StoredNames().size(), 0u);

    dialog.Button("centimeters")->click(); // 33 cm is 13 inches
    // Left now passes in centimeters, so this refusal comes from top alone.
    dialog.Edit("top")->setText("-90");
    dialog.PressOk();
    EXPECT_FALSE(dialog.Closed());
    EXPECT_EQ(script.Shown().size(), 2);
    EXPECT_EQ(dialog.Widget().focusWidget(), dialog.Edit("top"));

    // -81 cm is accepted where -90 cm was not.
    dialog.Edit("top")->setText("-81");
    dialog.PressOk();
    EXPECT_TRUE(dialog.Closed());
    EXPECT_EQ(PrintSettings::Read().top, "-81");
}

TEST_F(PrintOptionsDialogTest, CancelStoresNothing) {
    Dialog dialog;
    dialog.Combo("fontSize")->setCurrentText("48");
    dialog.Button("outputToFile")->click();
    // Changes made before Cancel leave the registry empty.
    dialog.PressCancel();
    EXPECT_TRUE(dialog.Closed());
    EXPECT_EQ(dialog.Widget().result(), QDialog::Rejected);
    EXPECT_EQ(StoredNames().size(), 0u);
}

TEST_F(PrintOptionsDialogTest, BrowseFillsInTheChosenFile) {
    StoreNumber(Setting::OutputToFile, 1);
    const QString folder = QString::fromStdString(dir.Path());
    Dialog dialog(folder);
    // The queued names answer the two browse clicks in turn.
    script.FileName(folder + "/spring");      // typed without an extension
    script.FileName(folder + "/spring.lst");  // with one of its own
    dialog.Button("browse")->click();
    // A name without an extension gets .txt, while one with its own extension is kept.
    EXPECT_EQ(dialog.Edit("fileName")->text(), folder + "/spring.txt");
    dialog.Button("browse")->click();
    EXPECT_EQ(dialog.Edit("fileName")->text(), folder + "/spring.lst");
    EXPECT_EQ(script.Shown(), QStringList({"Output File", "Output File"}));
}
