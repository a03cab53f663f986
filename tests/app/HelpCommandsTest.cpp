/*
 * Checks the help commands against a private copy of the built help pages. Menu commands and F1
 * must open the expected topic. The walkthrough command must follow whether its page exists.
 * Shift+F1 must enter What's This mode. The About sheet must show its caption, tabs and module
 * list. SetUp copies the pages into the test's own folder and points TAGDESK_HELP at that copy
 * before any test calls Start, so a test may delete a page without touching the build.
 */
#include "AppFixture.h"

#include "about/CAboutDlls.h"
#include "about/CAboutSheet.h"
#include "app/CSearchDialog.h"
#include "app/help/HelpWindow.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWhatsThis>

namespace {

// The program with a copy of the built help pages of its own, which a test may take apart.
class HelpCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_help = QString::fromStdString(File("Help"));
        CopyFolder(QStringLiteral(TAGDESK_BUILT_HELP), m_help);
        // The third argument 1 overwrites a value left by an earlier test, so the program always
        // reads this test's copy.
        setenv("TAGDESK_HELP", m_help.toLocal8Bit().constData(), 1);
    }

    // Only plain files of the top folder are copied. ASSERT_TRUE in this void helper returns from
    // the helper only, so SetUp goes on after a failed copy, but the test is already marked
    // failed.
    static void CopyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(entry.filePath(), to + "/" + entry.fileName()));
        }
    }

    QString m_help;
};

TEST_F(HelpCommandsTest, TheHelpMenuOpensItsTopics) {
    CMainFrame& frame = Start();
    const struct {
        CommandId command;
        const char* topic;
    } cases[] = {
        {CommandId::HelpContents, "contents.html"},
        {CommandId::LicenseAgreement, "license.html"},
        {CommandId::UsingHelp, "using-help.html"},
        {CommandId::Help, "main.html#main-window"}, // F1 with no window in front
    };
    // All commands run on the same help window, and the topic is checked after each one, so a
    // command that left the previous topic in place fails here.
    for (const auto& c : cases) {
        frame.RunCommand(c.command);
        EXPECT_EQ(frame.Help().CurrentTopic(), c.topic);
        EXPECT_TRUE(frame.Help().isVisible());
    }
    // With a label window in front, F1 goes to the focused widget inside it and must open the
    // label window's section instead of the main window's.
    frame.RunCommand(CommandId::CreateLabel);
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(frame.Help().CurrentTopic(), "editing.html#label-window");
    script.Answer(Prompts::Answer::No);
}

TEST_F(HelpCommandsTest, F1InTheSearchDialogOpensTheSearchTopic) {
    CMainFrame& frame = Start();
    CSearchDialog dialog(frame, frame.Search());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(frame.Help().CurrentTopic(), "search.html#search-dialog");
}

TEST_F(HelpCommandsTest, TutoramaNeedsItsPages) {
    CMainFrame& frame = Start();
    EXPECT_TRUE(frame.Action(CommandId::Tutorama)->isEnabled());
    frame.RunCommand(CommandId::Tutorama);
    EXPECT_EQ(frame.Help().CurrentTopic(), "walkthrough.html");

    ASSERT_TRUE(QFile::remove(m_help + "/walkthrough.html"));
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.Action(CommandId::Tutorama)->isEnabled());
}

TEST_F(HelpCommandsTest, ShiftF1TellsWhatACommandDoes) {
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.Action(CommandId::Import)->whatsThis(), "Import labels from a text file");
    frame.RunCommand(CommandId::ContextHelp);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
}

TEST_F(HelpCommandsTest, AboutShowsTheProgramAndItsModules) {
    CMainFrame& frame = Start();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QString caption;
    QStringList pages;
    QStringList firstRows;
    // A zero-delay shot runs only when the event loop turns again, inside the sheet's own modal
    // loop started by RunCommand below. The lambda reads the sheet there and closes it with Escape
    // so that RunCommand can return.
    QTimer::singleShot(0, &frame, [&] {
        auto* sheet = qobject_cast<CAboutSheet*>(QApplication::activeModalWidget());
        // Any other modal widget must still be closed, or RunCommand would never return.
        if (!sheet) {
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close(); // the test fails on the caption below
            }
            return;
        }
        caption = sheet->windowTitle();
        for (int i = 0; i < sheet->Tabs()->count(); ++i) {
            pages << sheet->Tabs()->tabText(i);
        }
        const QAbstractItemModel* model =
            sheet->ModulesPage()->findChild<QTreeView*>("ModuleList")->model();
        // At most three rows are read, so a shorter list gives fewer entries and fails the size
        // check instead of indexing past the end.
        for (int row = 0; row < std::min(3, model->rowCount()); ++row) {
            firstRows << model->index(row, 1).data().toString();
        }
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    frame.RunCommand(CommandId::About);
    EXPECT_EQ(caption, "About BRENLO Cataloging Labelwright");
    EXPECT_EQ(pages, QStringList({"General", "Loaded Modules"}));
    // The controls come first, the last one named first: the label printer, the SL6 editor;
    // then the program's own file.
    ASSERT_EQ(firstRows.size(), 3);
    EXPECT_EQ(firstRows[0], "TAGPRESS");
    EXPECT_EQ(firstRows[1], "TAGPAD");
    // Escape must have closed the sheet, leaving no modal widget behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
