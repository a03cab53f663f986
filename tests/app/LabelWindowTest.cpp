/*
 * Checks the label child windows of the main frame. Labels are created and typed into through the
 * fixture's helpers, saved, closed and read back from the label file to see what each format
 * stores and keeps. Other tests cover the save question on closing, locks as the command-line tool
 * sees them, checks before saving, marking, copying, moving and deleting, overtype mode, and
 * labels blocked by a character they cannot hold, including where the reason is shown. Windows are
 * closed and Settle is called before the file is read again.
 */
#include "AppFixture.h"

#include "../common/RunProgram.h"

#include "store/StoredLabel.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <fcntl.h>
#include <unistd.h>

TEST_F(AppTest, LabelsOfEveryFormatAreSavedAndOpenedAgain) {
    struct Case {
        CommandId format;
        bool pocket2;
    };
    // pocket2 tells whether the format's window has a second pocket. SLB and SP1 do not, so their
    // title2 is never typed and must be stored empty.
    const Case cases[] = {{CommandId::FormatSL4, true},
                          {CommandId::FormatSL6, true},
                          {CommandId::FormatSLB, false},
                          {CommandId::FormatSP1, false}};
    CMainFrame& frame = Start();
    const std::string path = frame.GetLabelFile().GetPath();
    int saved = 0;
    for (const auto& c : cases) {
        frame.RunCommand(c.format);
        frame.RunCommand(CommandId::CreateLabel);
        LabelChildWindow* window = ActiveLabelWindow();
        ASSERT_NE(window, nullptr);
        Type(window, "spine", "QA");
        // Return in the spine starts a second spine line, which is stored as QA\r\n76.
        QTest::keyClick(window->findChild<QWidget*>("spine"), Qt::Key_Return);
        Type(window, "spine", "76");
        // SP1 gets no author typed, and its stored Author1 must stay empty.
        if (c.format != CommandId::FormatSP1) {
            Type(window, "author1", QString::fromUtf8("Brontë"));
        }
        if (c.pocket2) {
            Type(window, "title2", "Second");
        }
        EXPECT_TRUE(frame.Action(CommandId::Save)->isEnabled());
        const QString newTitle = window->windowTitle();
        EXPECT_TRUE(newTitle.endsWith(" Label 1")) // each format counts its own windows
            << newTitle.toStdString();
        frame.RunCommand(CommandId::Save);
        ++saved;
        EXPECT_EQ(window->windowTitle(), newTitle) << "a label saved new keeps its title";
        EXPECT_EQ(frame.Pane(1)->text(), "Edited"); // typing made the label edited
        EXPECT_FALSE(frame.Action(CommandId::Save)->isEnabled());
        // The key is read while the window is still open, to open the same label again below.
        const int32_t key = window->Document().GetHandle()->Key();
        window->close();
        Settle();

        const std::vector<LabelRecord> stored = StoredLabels(path);
        ASSERT_EQ(stored.size(), static_cast<size_t>(saved));
        const LabelRecord& label = stored.back();
        EXPECT_EQ(label.Spine, "QA\r\n76");
        // The typed letter is stored as that single byte. The literal is split so the hex escape
        // does not swallow the e that follows it.
        EXPECT_EQ(label.Author1, c.format == CommandId::FormatSP1 ? ""
                                                                  : "Bront\xE8"
                                                                    "e");
        EXPECT_EQ(label.Title2, c.pocket2 ? "Second" : "");
        // Typing makes the label Edited, and a new label holds one copy.
        EXPECT_EQ(label.EditStatus, Edited);
        EXPECT_EQ(label.Copies, 1);

        // Opened again and changed.
        std::unique_ptr<CLabelHandle> handle;
        // The same label is read again by its key and opened in a new window.
        ASSERT_EQ(frame.GetLabelFile().ReadLabel(key, handle, true), StoreResult::Success);
        LabelChildWindow* again = frame.OpenLabelWindow(std::move(handle));
        // A stored label's title is its spine with the line break shown as two spaces: QA\r\n76
        // becomes "QA  76".
        EXPECT_EQ(again->windowTitle(), "QA  76");
        Type(again, "spine", "X");
        frame.RunCommand(CommandId::Save);
        EXPECT_EQ(again->windowTitle(), "QA  76") << "and a stored one the spine it came with";
        again->close();
        Settle();
        // The X lands at the end of the second spine line.
        EXPECT_EQ(StoredLabels(path).back().Spine, "QA\r\n76X");
    }
    EXPECT_EQ(frame.Pane(4)->text(), "4");
}

TEST_F(AppTest, ClosingAModifiedLabelAsks) {
    CMainFrame& frame = Start();
    const std::string path = frame.GetLabelFile().GetPath();
    struct Case {
        Prompts::Answer answer;
        bool closed;
        size_t stored;
    };
    // Each case answers the save question differently: Cancel keeps the window, No closes it
    // unsaved, and Yes closes it and stores the label. The stored count is a running total, so it
    // only reaches 1 after the Yes case.
    const Case cases[] = {{Prompts::Answer::Cancel, false, 0},
                          {Prompts::Answer::No, true, 0},
                          {Prompts::Answer::Yes, true, 1}};
    for (const auto& c : cases) {
        frame.RunCommand(CommandId::CreateLabel);
        LabelChildWindow* window = ActiveLabelWindow();
        Type(window, "spine", "ASK");
        script.Clear();
        script.Answer(c.answer);
        const QString title = window->windowTitle();
        EXPECT_EQ(window->close(), c.closed);
        EXPECT_EQ(script.Shown().join('|').toStdString(),
                  ("Do you wish to save changes to Label " + title + "?").toStdString());
        Settle();
        EXPECT_EQ(StoredLabels(path).size(), c.stored);
        // A window kept open by Cancel is closed with No before the next case begins.
        if (!c.closed) {
            script.Answer(Prompts::Answer::No);
            window->close();
            Settle();
        }
    }
    // With the warning off, changes go without a question.
    frame.RunCommand(CommandId::WarnBeforeClosing);
    frame.RunCommand(CommandId::CreateLabel);
    Type(ActiveLabelWindow(), "spine", "GONE");
    script.Clear();
    EXPECT_TRUE(ActiveLabelWindow()->close());
    EXPECT_TRUE(script.Shown().isEmpty());
    // Still one label: GONE is dropped, not saved.
    EXPECT_EQ(StoredLabels(path).size(), 1u);
}

TEST_F(AppTest, ALabelOpenInAWindowIsLocked) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    Type(window, "spine", "HELD");
    frame.RunCommand(CommandId::Save);
    const int32_t key = window->Document().GetHandle()->Key();

    std::unique_ptr<CLabelHandle> second;
    // This program reading the label again is told that it holds the lock itself.
    EXPECT_EQ(frame.GetLabelFile().ReadLabel(key, second, true), StoreResult::LockedByYou);
    // The command-line tool runs as a separate process and must fail with exit code 1 on the
    // locked label.
    const ProgramResult other =
        RunProgram(TAGDESK_CLI, {"mark", frame.GetLabelFile().GetPath(), std::to_string(key)});
    EXPECT_EQ(other.exit, 1);
    EXPECT_EQ(other.err, "Record \"HELD\" locked by another.\n");

    window->close();
    Settle();
    // Closing the window releases the lock, and the tool then succeeds.
    EXPECT_EQ(
        RunProgram(TAGDESK_CLI, {"mark", frame.GetLabelFile().GetPath(), std::to_string(key)}).exit,
        0);
}

TEST_F(AppTest, SP1KeepsTheStoredPocketTexts) {
    CMainFrame& frame = Start();
    // A stored label with texts in both pockets and 2 copies, opened in SP1, which has no author
    // field.
    LabelRecord label("SPINE", "Head", "Author", "Title", "Head2", "Author2", "Title2", 2, "", "",
                      "", "", NotEdited, NotMarked);
    std::unique_ptr<CLabelHandle> handle;
    ASSERT_EQ(frame.GetLabelFile().InsertLabel(label, handle), StoreResult::Success);
    frame.RunCommand(CommandId::FormatSP1);
    LabelChildWindow* window = frame.OpenLabelWindow(std::move(handle));
    Type(window, "spine", "2");
    frame.RunCommand(CommandId::Save);
    const LabelRecord stored = window->Document().GetHandle()->Record();
    window->close();
    Settle();
    const LabelRecord back = StoredLabels(frame.GetLabelFile().GetPath()).back();
    EXPECT_EQ(back.Spine, "SPINE2");
    EXPECT_EQ(back.Author1, "Author");
    EXPECT_EQ(back.Title2, "Title2");
    EXPECT_EQ(back.Copies, 2);
    // The stored record must equal what the document holds after saving.
    EXPECT_EQ(back, stored);
}

TEST_F(AppTest, ChecksBeforeSaving) {
    CMainFrame& frame = Start();
    struct Case {
        CommandId format;
        const char* field;
        QString text;
        QString message; // empty: saved
    };
    // An empty message means the save must go through. The numbers check applies to SL4, while SL6
    // saves "1a".
    const Case cases[] = {
        {CommandId::FormatSL4, "extra1Text", "only extra",
         "ERROR: Both the Spine and Pocket1 are empty."},
        {CommandId::FormatSP1, "extra1Text", "only extra", "ERROR: The Spine is empty."},
        {CommandId::FormatSL4, "extra2Numbers", "1a",
         "Numbers field must contain only digits, hyphens, commas, quotes and spaces."},
        {CommandId::FormatSL6, "extra2Numbers", "1a", ""},
        {CommandId::FormatSL4, "extra2Numbers", "1-3, 5", ""},
    };
    for (const auto& c : cases) {
        frame.RunCommand(c.format);
        frame.RunCommand(CommandId::CreateLabel);
        LabelChildWindow* window = ActiveLabelWindow();
        // The spine stays empty only in the extra1Text cases that expect the empty-label error.
        // Every other case gets a spine, so that only the field under test can fail.
        if (c.message.isEmpty() || QString(c.field) != "extra1Text") {
            Type(window, "spine", "S");
        }
        Type(window, c.field, c.text);
        script.Clear();
        frame.RunCommand(CommandId::Save);
        EXPECT_EQ(script.Shown(), c.message.isEmpty() ? QStringList() : QStringList(c.message))
            << c.text.toStdString();
        // A label is stored, and gets a handle, exactly when no message was shown.
        EXPECT_EQ(window->Document().GetHandle() != nullptr, c.message.isEmpty());
        script.Answer(Prompts::Answer::No);
        window->close();
        Settle();
        script.Clear();
    }
}

TEST_F(AppTest, MarkUnmarkDeleteAndCopyFromTheWindow) {
    CMainFrame& frame = Start();
    const std::string path = frame.GetLabelFile().GetPath();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    Type(window, "spine", "MARK");
    frame.RunCommand(CommandId::MarkForPrint); // saves the new label first
    ASSERT_NE(window->Document().GetHandle(), nullptr);
    EXPECT_EQ(StoredLabels(path).at(0).PrintStatus, Marked);
    EXPECT_EQ(frame.Pane(2)->text(), "Marked");
    EXPECT_FALSE(frame.Action(CommandId::MarkForPrint)->isEnabled());
    EXPECT_TRUE(frame.Action(CommandId::UnmarkForPrint)->isEnabled());
    frame.RunCommand(CommandId::UnmarkForPrint);
    EXPECT_EQ(StoredLabels(path).at(0).PrintStatus, NotMarked);
    EXPECT_EQ(frame.Pane(2)->text(), "Not Marked");

    // Copy into the file that is open: a second label, same texts, its own key.
    script.FileName(QString::fromStdString(path));
    frame.RunCommand(CommandId::CopyLabels);
    const auto labels = StoredLabels(path);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].Spine, "MARK");
    // Moving onto the same file is refused.
    script.FileName(QString::fromStdString(path));
    frame.RunCommand(CommandId::MoveLabels);
    EXPECT_EQ(script.Shown().last(), "Moving labels to the same file is an unsupported function.");
    // Move to another file, made only when the user says so.
    script.FileName(QString::fromStdString(File("Other.lbl")));
    // No declines making the new file, and the empty name queued next cancels the file prompt, so
    // no file is created and nothing moves.
    script.Answer(Prompts::Answer::No);
    script.FileName(QString()); // then Cancel
    frame.RunCommand(CommandId::MoveLabels);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(File("Other.lbl"))));
    EXPECT_EQ(StoredLabels(path).size(), 2u);
    script.FileName(QString::fromStdString(File("Other.lbl")));
    script.Answer(Prompts::Answer::Yes);
    // The move closes the label's window and takes the label out of the open file.
    frame.RunCommand(CommandId::MoveLabels);
    Settle();
    EXPECT_TRUE(frame.LabelWindows().isEmpty());
    EXPECT_EQ(StoredLabels(path).size(), 1u);
    EXPECT_EQ(StoredLabels(File("Other.lbl")).at(0).Spine, "MARK");
    EXPECT_EQ(app->Font().GetFaceName(), "ALA BT Courier");

    // Delete from a window: asked first.
    int32_t count = 0;
    std::vector<CLabelSummary> list;
    std::unique_ptr<CLabelHandle> handle;
    // The one label left in the file comes back as a handle and is opened in a window to be
    // deleted from there.
    frame.GetLabelFile().Retrieve(RetrievalCriteria{}, count, list, handle, true);
    ASSERT_TRUE(handle);
    window = frame.OpenLabelWindow(std::move(handle));
    script.Answer(Prompts::Answer::Yes);
    frame.RunCommand(CommandId::DeleteLabels);
    Settle();
    // The delete question, answered Yes, is the last prompt; afterwards both the label and its
    // window are gone.
    EXPECT_EQ(script.Shown().last(), "Delete active label?");
    EXPECT_TRUE(StoredLabels(path).empty());
    EXPECT_TRUE(frame.LabelWindows().isEmpty());
}

TEST_F(AppTest, InsertKeyTogglesOvertypeForOpenAndNewLabels) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* first = ActiveLabelWindow();
    // Insert in one label switches the whole program to overtype: the pane shows OVR, and a label
    // created later starts in overtype too.
    QTest::keyClick(first->findChild<QWidget*>("spine"), Qt::Key_Insert);
    Settle();
    EXPECT_EQ(frame.Pane(3)->text(), "OVR");
    EXPECT_FALSE(first->View().Editor().GetInsertMode());
    frame.RunCommand(CommandId::CreateLabel);
    EXPECT_FALSE(ActiveLabelWindow()->View().Editor().GetInsertMode());
    // The InsertKey command switches back to insert mode.
    frame.RunCommand(CommandId::InsertKey);
    EXPECT_EQ(frame.Pane(3)->text(), "INS");
}

TEST_F(AppTest, LinesTheFormatDoesNotShowSurviveASave) {
    CMainFrame& frame = Start();
    LabelRecord label;
    // Ten spine lines and three lines each of author and title: more than the SL4 window shows.
    label.Spine = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10";
    label.Author1 = "One\r\nTwo\r\nThree";
    label.Title1 = "T1\r\nT2\r\nT3";
    std::unique_ptr<CLabelHandle> handle;
    ASSERT_EQ(frame.GetLabelFile().InsertLabel(label, handle), StoreResult::Success);
    LabelChildWindow* window = frame.OpenLabelWindow(std::move(handle)); // SL4: 9 and 2 lines
    Type(window, "title1", "x"); // only the title is changed
    frame.RunCommand(CommandId::Save);
    window->close();
    Settle();
    const LabelRecord back = StoredLabels(frame.GetLabelFile().GetPath()).back();
    EXPECT_EQ(back.Spine, label.Spine);
    EXPECT_EQ(back.Author1, label.Author1);
    // Title1 is cut to the two lines shown, and x follows T2, so T3 is lost only because the title
    // was edited.
    EXPECT_EQ(back.Title1, "T1\r\nT2x"); // what the user changed is what the user sees
}

TEST_F(AppTest, ABlockedLabelIsNeverStored) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    // The spine gets a character the label cannot hold, which blocks the label.
    Type(window, "spine", QString::fromUtf8("QA\xE0\xB8\x81"));
    EXPECT_TRUE(window->View().Editor().IsBlocked());
    EXPECT_FALSE(frame.Action(CommandId::Save)->isEnabled());
    script.Answer(Prompts::Answer::Yes); // save it, says the user on closing
    EXPECT_FALSE(window->close());       // it cannot be, so it stays open
    EXPECT_TRUE(StoredLabels(frame.GetLabelFile().GetPath()).empty());
    script.Answer(Prompts::Answer::No);
}

TEST_F(AppTest, TypingStartsOnTheSpineOfANewLabel) {
    CMainFrame& frame = Start();
    frame.show();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    EXPECT_EQ(QApplication::focusWidget(), window->findChild<QWidget*>("spine"));
}

TEST_F(AppTest, WhyABlockedLabelCannotBeSavedShowsWhereTheUserLooks) {
    CMainFrame& frame = Start();
    frame.show();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    Type(window, "spine", QString::fromUtf8("QA\xE0\xB8\x81"));
    Settle();
    const QString reason = window->View().Editor().BlockedReason();
    EXPECT_TRUE(reason.contains("Spine")) << reason.toStdString();
    EXPECT_EQ(frame.statusBar()->currentMessage(), reason);
    // The tooltip carries only the first sentence of the reason, up to its first ". ", with the
    // full stop put back.
    EXPECT_EQ(window->findChild<QWidget*>("spine")->toolTip(), reason.section(". ", 0, 0) + ".");
    // A prompt of a command passes over it; the reason comes back after it.
    QStatusTipEvent hover("Create a new label file");
    QApplication::sendEvent(&frame, &hover);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Create a new label file");
    // An empty status tip clears the bar the way leaving a command does, and the reason must then
    // come back.
    QStatusTipEvent leave(QString{});
    QApplication::sendEvent(&frame, &leave);
    Settle();
    EXPECT_EQ(frame.statusBar()->currentMessage(), reason);
    // Without the character the label is free again, and so is the bar.
    QTest::keyClick(window->findChild<QWidget*>("spine"), Qt::Key_Backspace);
    Settle();
    EXPECT_TRUE(window->findChild<QWidget*>("spine")->toolTip().isEmpty());
    EXPECT_NE(frame.statusBar()->currentMessage(), reason);
    EXPECT_TRUE(frame.Action(CommandId::Save)->isEnabled());
    script.Answer(Prompts::Answer::No); // no saving it, says the user at the end
}

TEST_F(AppTest, EveryFormatFitsTheMainWindowOfASmallScreen) {
    CMainFrame& frame = Start();
    frame.show();
    // Maximized on a 1024 x 768 screen, below a window manager's title bar.
    frame.resize(1024, 768 - 32);
    Settle();
    for (const CommandId format :
         {CommandId::FormatSL4, CommandId::FormatSL6, CommandId::FormatSLB, CommandId::FormatSP1}) {
        frame.RunCommand(format);
        frame.RunCommand(CommandId::CreateLabel);
        LabelChildWindow* window = ActiveLabelWindow();
        const QSize area = frame.MdiArea()->viewport()->size();
        // The size hint must fit the MDI viewport, and neither scroll bar may appear.
        EXPECT_LE(window->sizeHint().width(), area.width()) << int(format);
        EXPECT_LE(window->sizeHint().height(), area.height()) << int(format);
        auto* scroll = window->findChild<QScrollArea*>();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << int(format);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << int(format);
        window->close();
        Settle();
    }
}

// Another program holds the lock the moved label would get in the target file (the next record
// position there): the label is written all the same, so the move goes through.
TEST_F(AppTest, AMoveWrittenButNotLockedCountsAsStored) {
    CMainFrame& frame = Start();
    const std::string path = frame.GetLabelFile().GetPath();
    const std::string other = File("Other.lbl");
    {
        CLabelFile target;
        ASSERT_EQ(target.Create(other), StoreResult::Success);
        std::unique_ptr<CLabelHandle> first;
        LabelRecord record;
        record.Spine = "FIRST";
        ASSERT_EQ(target.InsertLabel(record, first), StoreResult::Success);
    }
    // A lock on an open file description conflicts with the program's own locks even inside this
    // process, which a classic fcntl lock would not do.
    const int fd = ::open(other.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = (off_t{1} << 48) + 2; // the second record's lock
    lock.l_len = 1;
    // F_OFD_SETLK fails at once instead of waiting if that byte is already locked.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

    frame.RunCommand(CommandId::CreateLabel);
    Type(ActiveLabelWindow(), "spine", "MOVED");
    frame.RunCommand(CommandId::Save);
    ASSERT_EQ(StoredLabels(path).size(), 1u);
    script.Clear();
    script.FileName(QString::fromStdString(other));
    frame.RunCommand(CommandId::MoveLabels);
    Settle();
    ::close(fd);
    EXPECT_EQ(script.Shown(), QStringList({"Move To Label File"})) << "no failure is told";
    EXPECT_TRUE(frame.LabelWindows().isEmpty());
    EXPECT_TRUE(StoredLabels(path).empty());
    const std::vector<LabelRecord> moved = StoredLabels(other);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].Spine, "MOVED");
}
