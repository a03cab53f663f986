/*
 * Checks the search, statistics and set-copies dialogs and the label list window against a label
 * file filled in directly. SearchTest inserts labels through Add and installs a stepping clock for
 * each test, so every inserted label gets its own time. Searches are driven by calling
 * CSearchDialog::Search directly: false stands for Find and true for List All. One match opens a
 * label window, and several open the list window. The criteria that led to a find are kept in
 * Frame().Search() and seed the next dialog.
 */
#include "AppFixture.h"

#include "app/CSearchDialog.h"
#include "app/CStatisticsDialog.h"
#include "gui/HelpTopic.h"
#include "list/CLabelListWindow.h"
#include "list/SetCopiesDialog.h"
#include "store/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture whose clock is installed in SetUp and removed in TearDown around every test.
class SearchTest : public AppTest {
protected:
    // Adds labels straight to the open file, a second apart.
    void Add(const std::string& spine, int32_t edit = NotEdited, int32_t print = NotMarked) {
        LabelRecord label;
        label.Spine = spine;
        label.EditStatus = edit;
        label.PrintStatus = print;
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(Frame().GetLabelFile().InsertLabel(label, handle), StoreResult::Success);
    }
    // Looks up a child widget by object name. A missing one fails the test but is still returned
    // as null, so the caller crashes instead of silently passing.
    template <typename T> static T* Child(QWidget& dialog, const char* name) {
        auto* child = dialog.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    SteppingClock clock{1800000000};
    void SetUp() override {
        AppTest::SetUp();
        // The clock is installed after the base SetUp. Every later Clock read in the test comes
        // from it.
        Clock::SetCurrent(&clock);
    }
    void TearDown() override {
        AppTest::TearDown();
        // The clock is a fixture member, so the global pointer is cleared before the fixture is
        // destroyed and never points at a dead object.
        Clock::SetCurrent(nullptr);
    }
};

} // namespace

TEST_F(SearchTest, FindNeedsSomethingToLookFor) {
    Start();
    CSearchDialog dialog(Frame(), Frame().Search());
    auto* find = Child<QPushButton>(dialog, "find");
    auto* listAll = Child<QPushButton>(dialog, "listAll");
    EXPECT_FALSE(find->isEnabled());
    // With every field empty only List All makes sense, so it is the default button and Find is
    // disabled.
    EXPECT_TRUE(listAll->isDefault());
    Child<QLineEdit>(dialog, "spine")->setText("Q");
    EXPECT_TRUE(find->isEnabled());
    EXPECT_TRUE(find->isDefault());
    Child<QLineEdit>(dialog, "spine")->clear();
    EXPECT_FALSE(find->isEnabled());
    // Ticking a status box alone, with the spine field empty, is already enough to make Find the
    // default button.
    Child<QCheckBox>(dialog, "printed")->click();
    EXPECT_TRUE(find->isDefault());
}

TEST_F(SearchTest, OneMatchOpensAnEditorAndIsRemembered) {
    Start();
    Add("QA 76");
    Add("PS 35");
    {
        CSearchDialog dialog(Frame(), Frame().Search());
        // Lower-case "qa" still finds "QA 76", and "PS 35" does not match. Exactly one label
        // matches, so the dialog is accepted and an editor opens for it.
        Child<QLineEdit>(dialog, "spine")->setText("qa");
        Child<QCheckBox>(dialog, "notEdited")->setChecked(true);
        Child<QComboBox>(dialog, "order")->setCurrentIndex(1);
        dialog.Search(false);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(Frame().LabelWindows().size(), 1);
    EXPECT_EQ(Frame().LabelWindows().front()->windowTitle(), "QA 76");
    // The next dialog starts with what found it; a cancelled one changes nothing.
    {
        CSearchDialog dialog(Frame(), Frame().Search());
        EXPECT_EQ(Child<QLineEdit>(dialog, "spine")->text(), "qa");
        EXPECT_TRUE(Child<QCheckBox>(dialog, "notEdited")->isChecked());
        EXPECT_EQ(Child<QComboBox>(dialog, "order")->currentIndex(), 1);
        Child<QLineEdit>(dialog, "spine")->setText("zz");
        // The changed spine text is dropped on reject, and the stored criteria keep "qa".
        dialog.reject();
    }
    EXPECT_EQ(Frame().Search().spine, "qa");
    // The label open in its window is locked: the same search says so and stays open.
    CSearchDialog again(Frame(), Frame().Search());
    // Searching again finds the label that is open in its window. The lock held by that window
    // makes the search report the conflict and keep the dialog open.
    again.Search(false);
    EXPECT_EQ(script.Shown().last(), "Record \"QA 76\" already locked by you.");
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(Frame().LabelWindows().size(), 1);
}

TEST_F(SearchTest, NothingFoundKeepsTheDialog) {
    Start();
    CSearchDialog dialog(Frame(), Frame().Search());
    // List All on a file with no labels reports that nothing was found, and the dialog is not
    // accepted.
    dialog.Search(true); // List All on an empty file
    EXPECT_EQ(script.Shown(), QStringList("No matching labels found."));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    Child<QLineEdit>(dialog, "title")->setText(QString::fromUtf8("日本"));
    dialog.Search(false); // no label can hold it, so none has it
    EXPECT_EQ(script.Shown().last(), "No matching labels found.");
}

TEST_F(SearchTest, StatisticsCountEveryState) {
    Start();
    // Labels 0 to 2 are edited, 5 and 6 are marked and 7 is printed. That gives 3 edited, 2
    // marked, 1 printed and 12 in all.
    for (int i = 0; i < 12; ++i) {
        Add("L" + std::to_string(i), i < 3 ? Edited : NotEdited,
            i == 5 || i == 6 ? Marked : (i == 7 ? Printed : NotMarked));
    }
    CStatisticsDialog dialog(Frame().GetLabelFile(), &Frame());
    EXPECT_EQ(Child<QLabel>(dialog, "edited")->text(), "3");
    EXPECT_EQ(Child<QLabel>(dialog, "marked")->text(), "2");
    EXPECT_EQ(Child<QLabel>(dialog, "printed")->text(), "1");
    EXPECT_EQ(Child<QLabel>(dialog, "total")->text(), "12");
    EXPECT_EQ(Child<QLabel>(dialog, "file")->toolTip(),
              QString::fromStdString(Frame().GetLabelFile().GetPath()));
}

TEST_F(SearchTest, EachDialogsHelpButtonShowsItsOwnTopic) {
    Start();
    QStringList shown;
    HelpTopic::SetViewer([&shown](const QString& topic) { shown << topic; });
    CSearchDialog search(Frame(), Frame().Search());
    Child<QPushButton>(search, "help")->click();
    CStatisticsDialog statistics(Frame().GetLabelFile(), &Frame());
    Child<QPushButton>(statistics, "help")->click();
    SetCopiesDialog copies(&Frame(), QStringLiteral("1"));
    // The set-copies dialog's Help button is found by its text, not by an object name.
    for (QPushButton* button : copies.findChildren<QPushButton*>()) {
        if (button->text() == "&Help") {
            button->click();
        }
    }
    HelpTopic::SetViewer({});
    EXPECT_EQ(shown, QStringList({"search.html#search-dialog", "search.html#statistics",
                                  "list.html#set-copies"}));
}

TEST_F(SearchTest, SeveralMatchesFillTheListWhichFollowsTheLabelWindows) {
    Start();
    Add("QA 1");
    Add("QA 2");
    Add("PS 3");
    {
        CSearchDialog dialog(Frame(), Frame().Search());
        Child<QLineEdit>(dialog, "spine")->setText("QA");
        // "QA" matches two of the three labels. With more than one match the list window opens
        // instead of an editor.
        dialog.Search(false);
    }
    Settle();
    CLabelListWindow* list = Frame().ListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->EntryCount(), 2);
    Frame().UpdateCommandUI();
    // Pane 4 shows the selected row and the number of entries, here "1 of 2".
    EXPECT_EQ(Frame().Pane(4)->text(), "1 of 2");
    // List All replaces the list: one list at a time.
    {
        CSearchDialog dialog(Frame(), Frame().Search());
        // A second search replaces the list rather than opening another one, and now holds all 3
        // labels.
        dialog.Search(true);
    }
    Settle();
    ASSERT_NE(Frame().ListWindow(), nullptr);
    EXPECT_EQ(Frame().ListWindow()->EntryCount(), 3);

    // A label deleted in its window leaves the list.
    int32_t count = 0;
    std::vector<CLabelSummary> found;
    std::unique_ptr<CLabelHandle> handle;
    RetrievalCriteria ps;
    ps.Spine = "PS";
    // Retrieves the "PS" label with a handle, which the label window then takes over.
    ASSERT_EQ(Frame().GetLabelFile().Retrieve(ps, count, found, handle, true),
              StoreResult::Success);
    LabelChildWindow* window = Frame().OpenLabelWindow(std::move(handle));
    script.Answer(Prompts::Answer::Yes);
    // The Yes answer confirms the deletion. The list has to notice it and drop that entry.
    window->RunCommand(CommandId::DeleteLabels);
    Settle();
    EXPECT_EQ(Frame().ListWindow()->EntryCount(), 2);
    // Closing the file closes the list.
    Frame().RunCommand(CommandId::Close);
    Settle();
    EXPECT_EQ(Frame().ListWindow(), nullptr);
}

TEST_F(SearchTest, ListCommandsAreOnTheActionMenu) {
    Start();
    Add("QA 1");
    Add("QA 2");
    {
        CSearchDialog dialog(Frame(), Frame().Search());
        dialog.Search(true);
    }
    Settle();
    Frame().UpdateCommandUI();
    for (const CommandId id :
         {CommandId::SetCopies, CommandId::MarkForPrint, CommandId::DeleteLabels,
          CommandId::CopyLabels, CommandId::MoveLabels}) {
        ASSERT_NE(Frame().Action(id), nullptr) << static_cast<int>(id);
        EXPECT_TRUE(Frame().Action(id)->isEnabled()) << static_cast<int>(id);
    }
    EXPECT_EQ(Frame().Action(CommandId::SetCopies)->shortcut(), QKeySequence("F9"));
    // MarkForPrint acts on the list's selected row, which is the first one, so exactly one label
    // becomes marked.
    Frame().RunCommand(CommandId::MarkForPrint); // the selected first row
    Settle();
    LabelCounts counts;
    ASSERT_EQ(Frame().GetLabelFile().CountLabels(counts), StoreResult::Success);
    EXPECT_EQ(counts.Marked, 1);
}
