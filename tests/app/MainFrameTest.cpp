/*
 * Drives the main window through the AppTest fixture. Start builds a frame and Stop closes it.
 * Settings written through SettingsCatalogue between the two survive into the next Start, which is
 * how the persistence tests work. Commands go in through RunCommand, and their effect is read back
 * through Action, Pane, the menu bar and the MDI area. Settle or processEvents runs queued events
 * before the checks that depend on them.
 */
#include "AppFixture.h"

#include "../common/RunProgram.h"

#include "app/SingleInstance.h"
#include "registry/SettingsCatalogue.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

using registry::Setting;
using registry::SettingsCatalogue;

// With no earlier settings, Start creates Labels.lbl in the data folder and opens it. Status pane
// 0 carries the file's full path as its tooltip.
TEST_F(AppTest, FreshStartMakesTheDefaultLabelFile) {
    CMainFrame& frame = Start();
    const QString expected = DataFolder() + "/Labels.lbl";
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_EQ(QString::fromStdString(frame.GetLabelFile().GetPath()), expected);
    EXPECT_EQ(frame.Pane(0)->toolTip(), expected);
    EXPECT_EQ(frame.Pane(3)->text(), "INS");
    EXPECT_EQ(frame.Pane(4)->text(), "0");
    EXPECT_TRUE(frame.Action(CommandId::CreateLabel)->isEnabled());
    EXPECT_FALSE(frame.Action(CommandId::Save)->isEnabled()); // no label window
    // The copy/move folder starts as the data folder.
    EXPECT_EQ(SettingsCatalogue::ReadText(Setting::CopyMoveDir), DataFolder().toStdString());

    // Closing the file is what makes pane 0 fall back to its idle text. The processEvents call
    // lets the queued status update land before the check.
    frame.RunCommand(CommandId::Close);
    QApplication::processEvents();
    EXPECT_EQ(frame.Pane(0)->text(), "Ready") << "the idle text while no file is open";
}

TEST_F(AppTest, MenusKeysAndToolbar) {
    CMainFrame& frame = Start();
    QStringList menus;
    for (QAction* menu : frame.menuBar()->actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Action", "&Options", "&Window", "&Help"}));
    // Menus are picked by their position on the bar, so 1 is Edit, 2 is Action and 5 is Help.
    // Separators are recorded as "|" so that their places are checked too.
    const auto items = [&frame](int menu) {
        QStringList texts;
        for (QAction* item : frame.menuBar()->actions().at(menu)->menu()->actions()) {
            texts << (item->isSeparator() ? "|" : item->text());
        }
        return texts;
    };
    EXPECT_EQ(items(1),
              QStringList({"&Undo", "Cu&t", "&Copy", "&Paste", "|", "Create &Label", "|",
                           "&Move Label(s)...", "Cop&y Label(s)...", "&Delete Label(s)"}));
    EXPECT_EQ(items(2), QStringList({"&Save", "Set &Copies...", "|", "&Print Now",
                                     "&Mark For Print", "&Unmark For Print", "Print &List"}));
    EXPECT_EQ(frame.Action(CommandId::CopyLabels)->shortcut(), QKeySequence("Shift+F7"));
    EXPECT_EQ(frame.Action(CommandId::Paste)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}));
    EXPECT_EQ(frame.Action(CommandId::New)->statusTip(), "Create a new label file");
    EXPECT_EQ(frame.Action(CommandId::New)->toolTip(), "New");
    auto* toolbar = frame.findChild<QToolBar*>("toolbar");
    ASSERT_NE(toolbar, nullptr);
    QStringList buttons;
    for (QAction* action : toolbar->actions()) {
        buttons << (action->isSeparator() ? "|" : action->toolTip());
        // Every button that is not a separator must carry an icon. The failure message names the
        // button by its tooltip.
        EXPECT_TRUE(action->isSeparator() || !action->icon().isNull())
            << action->toolTip().toStdString();
    }
    EXPECT_EQ(buttons,
              QStringList({"New", "Open", "Close", "Import", "Search", "Print Marked Labels", "|",
                           "Cut", "Copy", "Paste", "Create Label", "|", "Save", "Print Now",
                           "Mark for Print", "|", "Help Contents", "Help for Context"}));
    EXPECT_EQ(items(5), QStringList({"&Index", "&Contents", "&Using Help", "&License Agreement",
                                     "|", "&Tutorama", "|",
                                     "&About BRENLO Cataloging Labelwright..."}));
}

TEST_F(AppTest, PromptTakesTheWholeStatusBar) {
    CMainFrame& frame = Start();
    // The frame has to be shown, because isVisible on pane 3 stays false while its top-level
    // window is hidden, whatever the prompt does.
    frame.show();
    QStatusTipEvent hover("Create a new label file");
    QApplication::sendEvent(&frame, &hover);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Create a new label file");
    // A non-empty status tip fills the whole bar and hides the fixed panes. An empty tip, sent
    // next, brings them back.
    EXPECT_FALSE(frame.Pane(3)->isVisible());
    QStatusTipEvent leave(QString{});
    QApplication::sendEvent(&frame, &leave);
    EXPECT_TRUE(frame.Pane(3)->isVisible());
}

TEST_F(AppTest, SettingsLiveAcrossRuns) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::FormatSL6);
    EXPECT_TRUE(frame.Action(CommandId::FormatSL6)->isChecked());
    // Warn-before-closing starts on, so one toggle stores 0 straight away. The format, by
    // contrast, is only read back after Stop.
    frame.RunCommand(CommandId::WarnBeforeClosing); // written at once
    EXPECT_EQ(SettingsCatalogue::ReadNumber(Setting::RegWarnBeforeClose), 0u);
    Stop();
    EXPECT_EQ(SettingsCatalogue::ReadNumber(Setting::Format), 1u);

    CMainFrame& again = Start();
    EXPECT_EQ(again.GetFormat(), LabelFormat::SL6);
    EXPECT_FALSE(again.IsWarnBeforeClose());
    EXPECT_FALSE(again.Action(CommandId::WarnBeforeClosing)->isChecked());
    Stop();
    SettingsCatalogue::WriteNumber(Setting::Format, 7);
    EXPECT_EQ(Start().GetFormat(), LabelFormat::SL4);
}

TEST_F(AppTest, WindowPositionIsRestored) {
    // The stored rectangle's right and bottom edges are exclusive. So 40 30 740 530 gives a 700 by
    // 500 window whose last pixel is at (739, 529).
    SettingsCatalogue::WriteText(Setting::WinPosition, "0 0 40 30 740 530");
    CMainFrame& frame = Start();
    EXPECT_EQ(frame.geometry(), QRect(QPoint(40, 30), QPoint(739, 529)));
    frame.resize(720, 500);
    Stop();
    // After resizing to 720 by 500, the edges written back are 40+720=760 and 30+500=530.
    EXPECT_EQ(SettingsCatalogue::ReadText(Setting::WinPosition), "0 0 40 30 760 530");

    // A 1 in the second field restores the window maximized.
    SettingsCatalogue::WriteText(Setting::WinPosition, "0 1 10 10 800 600");
    EXPECT_TRUE(Start().isMaximized());
    Stop();
    SettingsCatalogue::WriteText(Setting::WinPosition, "0 0 -2000 0 -1000 500");
    EXPECT_GE(Start().geometry().left(), 0); // off the desktop: the default place
}

TEST_F(AppTest, SecondStartHandsOverItsCommandLine) {
    CMainFrame& frame = Start();
    QDir().mkpath(QString::fromStdString(File("Inbox")));
    const QString handedOver = WriteHandedOver(File("Inbox/LABEL.ILB"), "1.0", "PZ 7");
    // The path is passed in quotes, as on a real command line. The second copy must exit with 0
    // after handing the file to the running frame.
    const ProgramResult second = RunProgram(TAGDESK_EXE, {"\"" + handedOver.toStdString() + "\""});
    EXPECT_EQ(second.exit, 0);
    // The hand-over arrives asynchronously, so the test polls for up to 5000 ms until the label
    // window appears and the import finishes.
    QTRY_COMPARE_WITH_TIMEOUT(frame.LabelWindows().size(), 1, 5000);
    QTRY_VERIFY(!frame.Import().IsActive());
    EXPECT_EQ(frame.LabelWindows().front()->windowTitle(), "PZ 7");
    QString pending;
    EXPECT_FALSE(app->GetPendingLabelFile(pending)) << "taken";
    // A plain label file only brings the running copy forward.
    EXPECT_EQ(RunProgram(TAGDESK_EXE, {File("Books.lbl")}).exit, 0);
    QTest::qWait(100);
    EXPECT_FALSE(app->GetPendingLabelFile(pending));
    EXPECT_EQ(frame.LabelWindows().size(), 1);
    EXPECT_TRUE(frame.isVisible());
    script.Answer(Prompts::Answer::No); // the handed-over label is not kept
}

TEST_F(AppTest, DataFolderFromTheCommandLine) {
    const QString shared = QString::fromStdString(File("Shared"));
    QDir().mkpath(shared);
    // With "-i folder", the data folder becomes folder/Label and the default label file is created
    // inside it.
    CMainFrame& frame = Start("-i " + shared);
    EXPECT_EQ(app->DataFolder(), shared + "/Label");
    EXPECT_EQ(QString::fromStdString(frame.GetLabelFile().GetPath()), shared + "/Label/Labels.lbl");
    Stop();
    // A file where the data folder should be: the option folder serves instead.
    registry::SettingsCatalogue::WriteText(Setting::File, "");
    const QString blocked = QString::fromStdString(File("Blocked"));
    QDir().mkpath(blocked);
    WriteWholeFile(File("Blocked/Label"), "not a folder");
    // This time the option is written without a space and with a trailing slash. Because a plain
    // file named Label sits where the subfolder would go, the data folder is the option's folder
    // itself, without the slash.
    Start("-i" + blocked + "/");
    EXPECT_EQ(app->DataFolder(), blocked);
}

TEST_F(AppTest, TheAlaFaceIsAlwaysUsable) {
    Start();
    QFont font(CAlaFont::GetFaceName(), 12);
    const QString family = QFontInfo(font).family();
    // Whatever face name CAlaFont reports has to resolve to one of these two monospace families on
    // the test machine.
    EXPECT_TRUE(family == "Noto Sans Mono" || family == "DejaVu Sans Mono") << family.toStdString();
    CAlaFont unused;
    // Install returns 0 for a folder that holds no font file.
    EXPECT_EQ(unused.Install(QString::fromStdString(dir.Path())), 0); // no font file there
}

TEST_F(AppTest, TheCaptionNamesTheActiveWindow) {
    CMainFrame& frame = Start();
    frame.show();
    const QString program = Prompts::Title();
    EXPECT_EQ(frame.windowTitle(), program);
    // Two labels, one in each format. Both are "Label 1", which shows that the caption number is
    // counted per format.
    frame.RunCommand(CommandId::CreateLabel);
    frame.RunCommand(CommandId::FormatSL6);
    frame.RunCommand(CommandId::CreateLabel);
    Settle();
    EXPECT_EQ(frame.windowTitle(), program + " - SL6 Label 1");
    // Activating the first window switches the caption back to the SL4 label.
    frame.MdiArea()->setActiveSubWindow(frame.LabelWindows().front());
    Settle();
    EXPECT_EQ(frame.windowTitle(), program + " - SL4 Label 1");
    for (LabelChildWindow* window : frame.LabelWindows()) {
        window->close();
    }
    Settle();
    // Once every label window is closed, the caption is just the program title.
    EXPECT_EQ(frame.windowTitle(), program);
}

// Not the toolkit's logo: the program's own icon, drawn from its built-in picture.
TEST_F(AppTest, EveryWindowShowsTheProgramsIcon) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::CreateLabel);
    Settle();
    const QIcon program = QApplication::windowIcon();
    // The 32-pixel rendering must hold the spine colour at (17, 10). This tells the program's own
    // picture apart from a default icon.
    const QImage drawn = program.pixmap(32).toImage();
    ASSERT_FALSE(drawn.isNull()) << "the icon picture is read";
    EXPECT_EQ(drawn.pixelColor(17, 10), QColor(0x1f, 0x4e, 0x79)) << "the blue spine";
    // Equal cache keys show that the frame and each label window use the application's icon
    // itself, not a copy drawn separately.
    EXPECT_EQ(frame.windowIcon().cacheKey(), program.cacheKey());
    ASSERT_EQ(frame.LabelWindows().size(), 1);
    EXPECT_EQ(frame.LabelWindows().front()->windowIcon().cacheKey(), program.cacheKey());
}

TEST_F(AppTest, ClosingAWindowActivatesTheOneUsedLast) {
    CMainFrame& frame = Start();
    frame.show();
    // Four SL4 labels, titled Label 1 to 4 in order of creation.
    for (int i = 0; i < 4; ++i) {
        frame.RunCommand(CommandId::CreateLabel);
    }
    Settle();
    const QList<LabelChildWindow*> windows = frame.LabelWindows(); // SL4 Label 1 to 4
    ASSERT_EQ(windows.size(), 4);
    // Neither neighbour of the closing window in the order they were made: the one used last.
    frame.MdiArea()->setActiveSubWindow(windows[1]);
    frame.MdiArea()->setActiveSubWindow(windows[3]);
    Settle();
    windows[3]->close();
    Settle();
    // Window 1 was active just before window 3, so it wins over window 2, which would be next in
    // creation order.
    EXPECT_EQ(frame.MdiArea()->activeSubWindow(), windows[1]);
    EXPECT_EQ(frame.windowTitle(), Prompts::Title() + " - SL4 Label 2");
}
