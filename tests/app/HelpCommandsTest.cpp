#include "AppFixture.h"

#include "app/CSearchDialog.h"
#include "app/help/HelpWindow.h"

#include <QAction>
#include <QWhatsThis>

namespace {

// The program with a copy of the built help pages of its own, which a test may take apart.
class HelpCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_help = QString::fromStdString(File("Help"));
        CopyFolder(QStringLiteral(TAGDESK_BUILT_HELP), m_help);
        setenv("TAGDESK_HELP", m_help.toLocal8Bit().constData(), 1);
    }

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
    for (const auto& c : cases) {
        frame.RunCommand(c.command);
        EXPECT_EQ(frame.Help().CurrentTopic(), c.topic);
        EXPECT_TRUE(frame.Help().isVisible());
    }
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

} // namespace
