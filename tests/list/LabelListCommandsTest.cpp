#include "ListFixture.h"

#include "gui/ConfirmCreate.h"
#include "recman/Engine.h"
#include "recman/FileSpec.h"
#include "recman/LinkFile.h"
#include "recman/Status.h"
#include "store/LabelFileSpec.h"
#include "store/StoreMessages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include <functional>

using Column = CLabelListView::Column;

namespace {

QString Message(std::string_view text, const char* spine = "") {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))
        .replace(QStringLiteral("%s"), QString::fromLatin1(spine));
}

const QString MoveToSame = QStringLiteral(
    "Labels can not be moved to the same label file.\nChoose another label file or cancel.");

} // namespace

class ListCommandTest : public ListTest {
protected:
    bool Run(CommandId id) {
        const bool handled = CLabelListWindow::Open(&host.area)->RunCommand(id);
        Settle();
        return handled;
    }
    void SelectAll() { Key(Qt::Key_Slash, Qt::ControlModifier); }
    int32_t CountIn(const std::string& path) {
        CLabelFile file;
        EXPECT_EQ(file.Open(path), StoreResult::Success);
        return file.GetLabelCount();
    }
    // Runs `interaction` on the dialog the command opens.
    static void WhenDialogOpens(std::function<void(QDialog*)> interaction) {
        QTimer::singleShot(0, [interaction] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            interaction(dialog);
        });
    }
};

TEST_F(ListCommandTest, CommandsNeedASelectedRow) {
    AddLabels(2);
    ShowList();
    CLabelListWindow* window = CLabelListWindow::Open(&host.area);
    const CommandId listCommands[] = {CommandId::MarkForPrint, CommandId::UnmarkForPrint,
                                      CommandId::SetCopies,    CommandId::DeleteLabels,
                                      CommandId::CopyLabels,   CommandId::MoveLabels};
    for (const CommandId id : listCommands) {
        bool enabled = false;
        EXPECT_TRUE(window->UpdateCommand(id, enabled));
        EXPECT_TRUE(enabled);
    }
    Key(Qt::Key_Space); // the only selected row off
    for (const CommandId id : listCommands) {
        bool enabled = true;
        EXPECT_TRUE(window->UpdateCommand(id, enabled));
        EXPECT_FALSE(enabled);
    }
    // Print Now needs a selected row too; Print List prints the whole list whatever is selected.
    bool enabled = true;
    EXPECT_TRUE(window->UpdateCommand(CommandId::PrintNow, enabled));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(window->UpdateCommand(CommandId::PrintList, enabled));
    EXPECT_TRUE(enabled);
    Key(Qt::Key_Return); // nothing selected: nothing opens
    EXPECT_TRUE(host.opened.empty());
}

TEST_F(ListCommandTest, OpeningThreeLabelsOneLockedByAnotherProgram) {
    AddLabel("First");
    const int32_t locked = AddLabel("Second");
    AddLabel("Third");
    CLabelFile other;
    ASSERT_EQ(other.Open(dir.File("labels.lbl")), StoreResult::Success);
    std::unique_ptr<CLabelHandle> held;
    ASSERT_EQ(other.ReadLabel(locked, held, true), StoreResult::Success);
    ShowList();
    SelectAll();
    Key(Qt::Key_Return);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[0]->Record().Spine, "First");
    EXPECT_EQ(host.opened[1]->Record().Spine, "Third");
    EXPECT_TRUE(host.opened[0]->IsLocked());
    EXPECT_EQ(script.Shown(), QStringList{Message(StoreMessages::LockedByAnother, "Second")});
}

TEST_F(ListCommandTest, DoubleClickOpensTheClickedLabel) {
    AddLabels(3);
    ShowList();
    const QRect rect = View().visualRect(View().Model().index(1, 0));
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, rect.center());
    Settle();
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0]->Record().Spine, "Spine 1");
}

TEST_F(ListCommandTest, MarkAndUnmarkSetThePrintState) {
    const int32_t printed = AddLabel("Printed", 1, Edited, Printed);
    const int32_t plain = AddLabel("Plain");
    ShowList();
    SelectAll();
    EXPECT_TRUE(Run(CommandId::MarkForPrint));
    EXPECT_EQ(Stored(printed).PrintStatus, Marked);
    EXPECT_EQ(Stored(plain).PrintStatus, Marked);
    EXPECT_EQ(Cell(0, Column::Print), "r");
    EXPECT_EQ(Cell(1, Column::Print), "r");
    EXPECT_TRUE(Run(CommandId::UnmarkForPrint));
    EXPECT_EQ(Stored(printed).PrintStatus, NotMarked);
    EXPECT_EQ(Cell(0, Column::Print), "-");
    EXPECT_TRUE(script.Shown().isEmpty());
}

TEST_F(ListCommandTest, SetCopiesKeepsAskingUntilInRange) {
    const int32_t first = AddLabel("First", 5);
    const int32_t second = AddLabel("Second", 2);
    const int32_t unselected = AddLabel("Third", 3);
    ShowList();
    ClickRow(1, Qt::ShiftModifier);
    QStringList started;
    QStringList fieldTexts;
    std::vector<bool> openAfter;
    WhenDialogOpens([&](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("copiesEdit"));
        ASSERT_NE(edit, nullptr);
        started << edit->text();
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // The field takes three digits at most, so 1000 never gets in whole.
        const struct {
            const char* typed;
            bool pressOk;
        } steps[] = {{"0", true}, {"", true}, {"1000", false}, {"x", false}, {"999", true}};
        for (const auto& step : steps) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(step.typed));
            fieldTexts << edit->text();
            if (step.pressOk) {
                ok->click();
                openAfter.push_back(dialog->isVisible());
            }
        }
    });
    EXPECT_TRUE(Run(CommandId::SetCopies));
    EXPECT_EQ(started, QStringList{"5"});
    EXPECT_EQ(fieldTexts, (QStringList{"0", "", "100", "", "999"}));
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true, false}));
    const QString range = Message(StoreMessages::CopiesRange);
    EXPECT_EQ(script.Shown(), (QStringList{range, range}));
    EXPECT_EQ(Stored(first).Copies, 999);
    EXPECT_EQ(Stored(second).Copies, 999);
    EXPECT_EQ(Stored(unselected).Copies, 3);
    EXPECT_EQ(Cell(0, Column::Copies), "999");
    EXPECT_EQ(Cell(2, Column::Copies), "3");
}

TEST_F(ListCommandTest, SetCopiesCancelledChangesNothing) {
    const int32_t key = AddLabel("First", 5);
    AddLabel("Second");
    ShowList();
    WhenDialogOpens([](QDialog* dialog) { dialog->reject(); });
    Run(CommandId::SetCopies);
    EXPECT_EQ(Stored(key).Copies, 5);
}

TEST_F(ListCommandTest, DeletingAllRowsClosesTheList) {
    AddLabels(4);
    ShowList();
    SelectAll();
    script.Answer(Prompts::Answer::Yes);
    EXPECT_TRUE(Run(CommandId::DeleteLabels));
    EXPECT_EQ(script.Shown(), QStringList{"Delete selected label(s)?"});
    EXPECT_EQ(CLabelListWindow::Open(&host.area), nullptr);
    EXPECT_TRUE(host.area.subWindowList().isEmpty());
    EXPECT_EQ(host.file.GetLabelCount(), 0);
}

TEST_F(ListCommandTest, DeletingSomeRowsSelectsTheFirstLeft) {
    AddLabels(4);
    ShowList();
    ClickRow(1);
    ClickRow(2, Qt::ShiftModifier);
    script.Answer(Prompts::Answer::No);
    Run(CommandId::DeleteLabels);
    EXPECT_EQ(View().GetRowCount(), 4);
    script.Answer(Prompts::Answer::Yes);
    Run(CommandId::DeleteLabels);
    ASSERT_EQ(View().GetRowCount(), 2);
    EXPECT_EQ(Cell(1, Column::Spine), "Spine 3");
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(host.file.GetLabelCount(), 2);
}

TEST_F(ListCommandTest, CopyIntoTheOpenFile) {
    AddLabels(3);
    ShowList();
    SelectAll();
    script.FileName(QString::fromStdString(dir.File("labels.lbl")));
    EXPECT_TRUE(Run(CommandId::CopyLabels));
    EXPECT_EQ(script.Shown(), QStringList{"Copy To Label File"});
    EXPECT_EQ(View().GetRowCount(), 3);
    EXPECT_EQ(host.file.GetLabelCount(), 6);
    EXPECT_EQ(host.folder, QString::fromStdString(dir.Path()));
    RetrievalCriteria all;
    int32_t count = 0;
    std::vector<CLabelSummary> found;
    std::unique_ptr<CLabelHandle> single;
    ASSERT_EQ(host.file.Retrieve(all, count, found, single, false), StoreResult::Success);
    ASSERT_EQ(found.size(), 6u);
    for (size_t i = 1; i < found.size(); ++i) {
        EXPECT_GE(found[i].Key, found[i - 1].Key + 1);
    }
    EXPECT_EQ(found[3].Spine, "Spine 0");
}

TEST_F(ListCommandTest, MoveToTheOpenFileIsRefused) {
    AddLabels(2);
    ShowList();
    script.FileName(QString::fromStdString(dir.File("labels.lbl")));
    script.FileName(QString()); // then Cancel
    EXPECT_TRUE(Run(CommandId::MoveLabels));
    EXPECT_EQ(script.Shown(),
              (QStringList{"Move To Label File", MoveToSame, "Move To Label File"}));
    EXPECT_EQ(View().GetRowCount(), 2);
    EXPECT_EQ(host.file.GetLabelCount(), 2);
}

TEST_F(ListCommandTest, MoveToANewFileTakesTheRowsAway) {
    AddLabels(3);
    ShowList();
    ClickRow(0);
    ClickRow(1, Qt::ShiftModifier);
    // A file that does not exist is made only when the user says so; else the dialog again.
    const QString other = QString::fromStdString(dir.File("other")); // the extension is added
    script.FileName(other);
    script.Answer(Prompts::Answer::No);
    script.FileName(other);
    script.Answer(Prompts::Answer::Yes);
    Run(CommandId::MoveLabels);
    const QString question = CreateQuestion(other + ".lbl");
    EXPECT_EQ(question, "other.lbl\nThis file does not exist.\nCreate the file?");
    EXPECT_EQ(script.Shown(),
              (QStringList{"Move To Label File", question, "Move To Label File", question}));
    ASSERT_EQ(View().GetRowCount(), 1);
    EXPECT_EQ(Cell(0, Column::Spine), "Spine 2");
    EXPECT_EQ(host.file.GetLabelCount(), 1);
    EXPECT_EQ(CountIn(dir.File("other.lbl")), 2);

    SelectAll();
    script.FileName(QString::fromStdString(dir.File("other.lbl")));
    Run(CommandId::MoveLabels);
    EXPECT_EQ(CLabelListWindow::Open(&host.area), nullptr);
    EXPECT_EQ(CountIn(dir.File("other.lbl")), 3);
}

TEST_F(ListCommandTest, ALabelInAnEditorCannotBeMarkedButCanBeCopied) {
    const int32_t editing = AddLabel("Open");
    AddLabel("Free");
    std::unique_ptr<CLabelHandle> editor;
    ASSERT_EQ(host.file.ReadLabel(editing, editor, true), StoreResult::Success);
    ShowList();
    SelectAll();
    Run(CommandId::MarkForPrint);
    EXPECT_EQ(script.Shown(), QStringList{Message(StoreMessages::LockedByYou, "Open")});
    EXPECT_EQ(Stored(editing).PrintStatus, NotMarked);
    EXPECT_EQ(Cell(0, Column::Print), "-");
    EXPECT_EQ(Cell(1, Column::Print), "r");

    script.Clear();
    script.FileName(QString::fromStdString(dir.File("copies.lbl")));
    script.Answer(Prompts::Answer::Yes); // make it
    Run(CommandId::CopyLabels);
    EXPECT_EQ(script.Shown(),
              (QStringList{"Copy To Label File",
                           CreateQuestion(QString::fromStdString(dir.File("copies.lbl")))}));
    EXPECT_EQ(CountIn(dir.File("copies.lbl")), 2);
    EXPECT_TRUE(editor->IsLocked());
}

TEST_F(ListCommandTest, MovingToAFullDiskStopsAfterTheMessage) {
    if (std::getenv("TAGDESK_TEST_SERVER_FILES")) {
        GTEST_SKIP() << "A server label file fills the server's disk, not this one.";
    }
    const std::string full = dir.File("full.lbl");
    {
        CLabelFile target;
        ASSERT_EQ(target.Create(full), StoreResult::Success);
        ASSERT_EQ(target.Close(), StoreResult::Success);
    }
    constexpr int kLabels = 40;
    for (int i = 0; i < kLabels; ++i) {
        AddLabel("Spine " + std::to_string(i), 1, NotEdited, NotMarked, "Author",
                 std::string(1000, 't'));
    }
    ShowList();
    SelectAll();
    script.FileName(QString::fromStdString(full));
    const auto pages = std::filesystem::file_size(full) / 4096;
    recman::SetPageLimit(static_cast<unsigned>(pages + 2)); // for the file the move opens
    Run(CommandId::MoveLabels);
    recman::SetPageLimit(0);
    EXPECT_EQ(script.Shown(),
              (QStringList{"Move To Label File", Message(StoreMessages::DiskFullNotCompleted)}));
    const int left = View().GetRowCount();
    const int32_t moved = CountIn(full);
    EXPECT_GT(moved, 0);
    EXPECT_GT(left, 0);
    EXPECT_EQ(moved + left, kLabels);
    EXPECT_EQ(host.file.GetLabelCount(), left);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
}

TEST_F(ListCommandTest, AReadOnlyFileIsListedButNotChanged) {
    const int32_t key = AddLabel("Kept");
    const std::string path = host.file.GetPath();
    ASSERT_EQ(host.file.Close(), StoreResult::Success);
    recman::SetReadOnlyOpens(true);
    ASSERT_EQ(host.file.Open(path), StoreResult::Success);
    recman::SetReadOnlyOpens(false);
    ShowList();
    SelectAll();
    const QString readOnly = QString::fromLatin1(StoreMessages::ReadOnlyFile.data());
    for (const CommandId command :
         {CommandId::MarkForPrint, CommandId::DeleteLabels, CommandId::MoveLabels}) {
        Run(command);
        EXPECT_EQ(script.Shown(), QStringList{readOnly});
        script.Clear();
    }
    EXPECT_EQ(Stored(key).PrintStatus, NotMarked);
    EXPECT_EQ(host.file.GetLabelCount(), 1);
    ASSERT_EQ(View().GetRowCount(), 1);

    // Copying into a file that may only be read says so too, and adds nothing there.
    recman::SetReadOnlyOpens(false);
    ASSERT_EQ(host.file.Close(), StoreResult::Success);
    ASSERT_EQ(host.file.Open(path), StoreResult::Success);
    {
        CLabelFile other;
        ASSERT_EQ(other.Create(dir.File("other.lbl")), StoreResult::Success);
    }
    ShowList();
    SelectAll();
    recman::SetReadOnlyOpens(true);
    script.FileName(QString::fromStdString(dir.File("other.lbl")));
    Run(CommandId::CopyLabels);
    recman::SetReadOnlyOpens(false);
    EXPECT_TRUE(script.Shown().contains(readOnly)) << script.Shown().join('|').toStdString();
    EXPECT_EQ(CountIn(dir.File("other.lbl")), 0);
}

TEST_F(ListCommandTest, LabelsGoBetweenAServerFileAndALocalOneBothWays) {
    if (!std::getenv("TAGDESK_TEST_SERVER_FILES")) {
        GTEST_SKIP() << "Runs where the list's own file is kept on the test server.";
    }
    // The list's file is on the server; the other one is a file on this disk.
    const std::string local = dir.File("local.lbl");
    const auto spec = LabelFileSpec();
    recman::FileSpec parsed;
    ASSERT_EQ(recman::FileSpec::Parse(spec, parsed), recman::Status::Success);
    ASSERT_EQ(recman::DefaultBackend().Create(local, parsed, false), recman::Status::Success);
    ASSERT_FALSE(recman::IsLinkFile(local));

    AddLabels(3);
    ShowList();
    SelectAll();
    script.FileName(QString::fromStdString(local));
    Run(CommandId::CopyLabels);
    EXPECT_EQ(CountIn(local), 3);
    EXPECT_EQ(host.file.GetLabelCount(), 3);

    ClickRow(0);
    script.FileName(QString::fromStdString(local));
    Run(CommandId::MoveLabels);
    EXPECT_EQ(CountIn(local), 4);
    EXPECT_EQ(host.file.GetLabelCount(), 2);
    host.area.closeAllSubWindows();
    Settle();

    // And back: the list of the local file, moved to the server file.
    const std::string server = host.file.GetPath();
    ASSERT_EQ(host.file.Close(), StoreResult::Success);
    ASSERT_EQ(host.file.Open(local), StoreResult::Success);
    labels.clear();
    AddLabel("From the disk");
    ShowList();
    ClickRow(0);
    script.FileName(QString::fromStdString(server));
    Run(CommandId::MoveLabels);
    EXPECT_EQ(host.file.GetLabelCount(), 4);
    EXPECT_EQ(CountIn(server), 3);
}
