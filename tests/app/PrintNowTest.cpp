// Print Now in the label windows of each format, and Print Marked Labels from the menu, into a
// label text file as the print settings name it.
#include "AppFixture.h"

#include "../common/TempDir.h"

#include "editor/CLabelDoc.h"
#include "registry/SettingsCatalogue.h"
#include "store/CLabelHandle.h"
#include "store/LabelInsertion.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using registry::Setting;
using registry::SettingsCatalogue;

namespace {

// Labels go into `path` instead of to a printer.
void PrintToTextFile(const std::string& path) {
    SettingsCatalogue::WriteNumber(Setting::OutputToFile, 1);
    SettingsCatalogue::WriteText(Setting::PrintFile, path);
}

std::string OutputText(const std::string& path) {
    return QFile::exists(QString::fromStdString(path)) ? ReadWholeFile(path) : std::string();
}

} // namespace

// What each view prints when its label cannot be stored: SL4 nothing, the others what the
// editor holds.
TEST_F(AppTest, PrintNowOfALabelThatCannotBeStored) {
    const struct {
        CommandId format;
        bool prints;
        const char* message;
    } cases[] = {
        {CommandId::FormatSL4, false, "ERROR: Both the Spine and Pocket1 are empty."},
        {CommandId::FormatSL6, true, "ERROR: Both the Spine and Pocket1 are empty."},
        {CommandId::FormatSLB, true, "ERROR: Both the Spine and Pocket1 are empty."},
        {CommandId::FormatSP1, true, "ERROR: The Spine is empty."},
    };
    const std::string output = File("printed.txt");
    PrintToTextFile(output); // before the start: the label printer is set up from it then
    CMainFrame& frame = Start();
    for (const auto& c : cases) {
        QFile::remove(QString::fromStdString(output));
        frame.RunCommand(c.format);
        frame.RunCommand(CommandId::CreateLabel);
        LabelChildWindow* window = ActiveLabelWindow();
        ASSERT_NE(window, nullptr);
        if (c.format == CommandId::FormatSL4 || c.format == CommandId::FormatSL6) {
            Type(window, "title2", "Only a title 2"); // neither spine nor pocket 1
        }
        script.Clear();
        script.Answer(Prompts::Answer::Ok);
        ASSERT_TRUE(frame.Action(CommandId::PrintNow)->isEnabled());
        frame.RunCommand(CommandId::PrintNow);
        EXPECT_EQ(script.Shown(), QStringList{c.message});
        EXPECT_EQ(!OutputText(output).empty(), c.prints) << static_cast<int>(c.format);
        window->CloseWithoutAsking();
        Settle();
    }
}

TEST_F(AppTest, PrintNowPrintsTheStoredLabelAndMarksItPrinted) {
    const std::string output = File("printed.txt");
    PrintToTextFile(output); // before the start: the label printer is set up from it then
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::FormatSL6);
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    ASSERT_NE(window, nullptr);
    Type(window, "spine", "PR6045");
    Type(window, "author1", "Woolf, Virginia");
    Type(window, "title1", "The waves");
    frame.RunCommand(CommandId::Save);
    frame.RunCommand(CommandId::MarkForPrint);
    EXPECT_EQ(frame.Pane(2)->text(), "Marked");
    frame.RunCommand(CommandId::PrintNow);
    const std::string printed = OutputText(output);
    EXPECT_NE(printed.find("PR6045"), std::string::npos);
    EXPECT_NE(printed.find("Woolf, Virginia"), std::string::npos);
    EXPECT_NE(printed.find("The waves"), std::string::npos);
    ASSERT_NE(window->Document().GetHandle(), nullptr);
    EXPECT_EQ(window->Document().GetHandle()->Record().PrintStatus, Printed);
    EXPECT_EQ(frame.Pane(2)->text(), "Printed");
    // A label that was never stored prints and stays unstored.
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* unsaved = ActiveLabelWindow();
    Type(unsaved, "spine", "QZ 9");
    QFile::remove(QString::fromStdString(output));
    frame.RunCommand(CommandId::PrintNow);
    EXPECT_NE(OutputText(output).find("QZ 9"), std::string::npos);
    EXPECT_EQ(unsaved->Document().GetHandle(), nullptr);
    EXPECT_EQ(frame.GetLabelFile().GetLabelCount(), 1);
    unsaved->CloseWithoutAsking();
}

TEST_F(AppTest, PrintMarkedLabelsFromTheMenu) {
    const std::string output = File("printed.txt");
    PrintToTextFile(output); // before the start: the label printer is set up from it then
    CMainFrame& frame = Start();
    EXPECT_FALSE(frame.Action(CommandId::PrintAlignment)->isEnabled()); // output to a file
    script.Answer(Prompts::Answer::Ok);
    frame.RunCommand(CommandId::PrintMarkedLabels);
    EXPECT_EQ(script.Shown(), QStringList{"There are no labels marked for printing."});
    for (const char* spine : {"QA 1", "QA 2"}) {
        LabelRecord label;
        label.Spine = spine;
        label.PrintStatus = Marked;
        std::unique_ptr<CLabelHandle> handle;
        ASSERT_EQ(InsertLabelInFreeSecond(frame.GetLabelFile(), label, handle),
                  StoreResult::Success);
    }
    frame.RunCommand(CommandId::PrintMarkedLabels);
    const std::string printed = OutputText(output);
    EXPECT_LT(printed.find("QA 1"), printed.find("QA 2"));
    LabelCounts counts;
    ASSERT_EQ(frame.GetLabelFile().CountLabels(counts), StoreResult::Success);
    EXPECT_EQ(counts.Marked, 0);
    EXPECT_EQ(counts.Printed, 2);
    SettingsCatalogue::WriteNumber(Setting::OutputToFile, 0);
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.Action(CommandId::PrintAlignment)->isEnabled());
}

// OK in Print Options sets the label printer up again: labels go where the dialog said at once.
TEST_F(AppTest, PrintOptionsOkSendsLabelsWhereTheDialogSays) {
    CMainFrame& frame = Start();
    const std::string output = File("chosen.txt");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QCheckBox*>("outputToFile")->click();
        auto* name = dialog->findChild<QLineEdit*>("fileName");
        name->setText(QString::fromStdString(output));
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    frame.RunCommand(CommandId::PrintOptions);
    EXPECT_EQ(SettingsCatalogue::ReadNumber(Setting::OutputToFile), 1u);
    frame.RunCommand(CommandId::CreateLabel);
    Type(ActiveLabelWindow(), "spine", "QY 7");
    frame.RunCommand(CommandId::PrintNow);
    EXPECT_NE(OutputText(output).find("QY 7"), std::string::npos);
    ActiveLabelWindow()->CloseWithoutAsking();
}
