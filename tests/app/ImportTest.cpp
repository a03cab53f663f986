/*
 * Checks the import command end to end. Label text files are written in a chosen format. Timers
 * tied to m_context answer the modal windows the import raises: the format dialog, the status
 * window and update notices. Queued prompt answers drive the message boxes. The tests then read
 * the label file back to check what was stored, in which order and under which keys, and compare
 * the exact texts shown to the user. Other tests cover files handed over on a command line, which
 * open as unsaved labels, may bring an update notice, and wait while an import runs.
 */
#include "AppFixture.h"

#include "app/CImportStatusDlg.h"
#include "app/ImportFlow.h"
#include "app/ImportFormatDialog.h"
#include "app/shell/CUpdateNoticeDlg.h"
#include "labeltext/LabelTextWriter.h"
#include "recman/Engine.h"
#include "store/Clock.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

class ImportTest : public AppTest {
protected:
    // Immutable flags are lifted before the fixture's own TearDown, so those files may be removed
    // again. chattr errors are discarded because a path may already be gone.
    void TearDown() override {
        for (const std::string& path : m_immutable) {
            std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
        }
        // m_clock dies with this fixture, so it must not stay the current clock for later code.
        Clock::SetCurrent(nullptr);
        AppTest::TearDown();
    }

    // A label text file of `spines` in `format`; a label's pocket texts say which it is.
    QString WriteLabels(const std::string& name, LabelFormat format,
                        const std::vector<std::string>& spines, const std::string& tail = {}) {
        // Binary mode keeps every byte the writer produces, the \r\n inside the texts included.
        const std::string path = File(name);
        std::ofstream out(path, std::ios::binary);
        LabelTextWriter writer(out);
        for (const std::string& spine : spines) {
            LabelRecord label;
            // Spine and Title1 hold two lines joined by \r\n, so a stored label shows whether line
            // breaks survived the import.
            label.Spine = spine + "\r\n1990";
            label.Pocket1Head = "Fiction";
            label.Author1 = "Author of " + spine;
            label.Title1 = "Title of " + spine + "\r\nsecond line";
            label.Title2 = "Card of " + spine;
            // Every label must be written with the result Exact, so a later mismatch comes from
            // the import and not from the file.
            EXPECT_EQ(writer.WriteLabel(format, label), WriteResult::Exact);
        }
        // The tail is appended raw after the labels, for example a third label cut short, so that
        // reading fails only after the labels before it.
        out << tail;
        return QString::fromStdString(path);
    }

    // Answers the Import File Format dialog when it comes: selects `format`, then OK or Cancel.
    void AnswerFormatDialog(LabelFormat format, bool ok = true, int tries = 200) {
        // Polls every 10 ms. While no ImportFormatDialog is the active modal widget, the shot
        // schedules another, up to `tries` more times: 200 by default, about two seconds. After
        // that no answer comes.
        QTimer::singleShot(10, &m_context, [this, format, ok, tries] {
            auto* dialog = qobject_cast<ImportFormatDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (tries > 0) {
                    AnswerFormatDialog(format, ok, tries - 1); // not up yet
                }
                return;
            }
            // The format shown when the dialog opens is recorded before the radio button changes
            // it, so a test can check what the program detected.
            m_detected = dialog->Format();
            // These radio button object names are indexed by the LabelFormat value, so the list
            // must keep the order of that enum's values.
            const char* names[] = {"sl4", "sl6", "slb", "sp1"};
            dialog->findChild<QRadioButton*>(names[static_cast<int>(format)])->click();
            ok ? dialog->accept() : dialog->reject();
        });
    }

    // Answers every update notice that comes with its button `button`, and counts them.
    void AnswerUpdateNotices(const char* button) {
        // Each shot reschedules itself, so the polling lasts the whole test. m_lastNotice is a
        // QPointer that turns null when its dialog is destroyed, and it keeps a notice that is
        // still visible from being counted twice across shots.
        QTimer::singleShot(10, &m_context, [this, button] {
            if (auto* notice = qobject_cast<CUpdateNoticeDlg*>(QApplication::activeModalWidget());
                notice && notice->isVisible() && notice != m_lastNotice) {
                m_lastNotice = notice;
                ++m_notices;
                notice->findChild<QPushButton*>(button)->click();
            }
            AnswerUpdateNotices(button);
        });
    }

    // Presses the status window's Cancel once `labels` labels are in.
    void CancelAfter(int labels) {
        // Rejecting the status window acts as its Cancel. The poll keeps rescheduling until the
        // count is reached, and Qt drops pending shots when m_context is destroyed at the end of
        // the test.
        QTimer::singleShot(10, &m_context, [this, labels] {
            auto* window = qobject_cast<CImportStatusDlg*>(QApplication::activeModalWidget());
            if (window && window->Count() >= labels) {
                window->reject();
                return;
            }
            CancelAfter(labels);
        });
    }

    // The file name is queued before the command, so the import's file prompt is answered with it.
    void RunImport(const QString& path) {
        script.FileName(path);
        Frame().RunCommand(CommandId::Import);
    }

    std::string LabelFile() { return Frame().GetLabelFile().GetPath(); }

    // The keys of the labels stored in `path`, oldest first.
    static std::vector<int32_t> StoredKeys(const std::string& path) {
        CLabelFile file;
        EXPECT_EQ(file.Open(path), StoreResult::Success);
        int32_t count = 0;
        std::vector<CLabelSummary> list;
        std::unique_ptr<CLabelHandle> first;
        // Retrieve gives the first label back as a handle and the others as summaries, so both are
        // collected to get every key.
        file.Retrieve(RetrievalCriteria{}, count, list, first, false);
        std::vector<int32_t> keys;
        // A file with no labels gives no handle and an empty list, so the result is empty.
        if (first) {
            keys.push_back(first->Key());
        }
        for (const auto& summary : list) {
            keys.push_back(summary.Key);
        }
        return keys;
    }

    bool MakeReadOnly(const QString& path) {
        // For an ordinary user, mode 0444 alone takes away write permission, and the result
        // reports whether chmod worked.
        if (geteuid() != 0) {
            return ::chmod(path.toLocal8Bit().constData(), 0444) == 0;
        }
        // Root may write any file it may not: only an immutable one is read-only to it.
        const std::string file = path.toStdString();
        // chattr may be absent or the file system may not support the flag. Returning false then
        // makes the caller skip the test.
        if (std::system(("chattr +i '" + file + "' 2>/dev/null").c_str()) != 0) {
            return false;
        }
        // Remembered so that TearDown clears the flag again.
        m_immutable.push_back(file);
        return true;
    }

    QObject m_context; // the timers above go with the test
    int m_notices = 0;
    QPointer<CUpdateNoticeDlg> m_lastNotice;
    // Filled by GetPendingLabelFile while polling. Only whether a file is pending gets checked.
    QString m_pending;
    // Labels one second apart without waiting for the seconds to pass.
    SteppingClock m_clock{1'700'000'000};
    // Starts at SP1, so a format dialog that never comes leaves a value that an SL4 check fails
    // on.
    LabelFormat m_detected = LabelFormat::SP1;
    std::vector<std::string> m_immutable;
};

TEST_F(ImportTest, LabelsGoInOneSecondApartAndTheFileMayBeDeleted) {
    Start();
    const QString path = WriteLabels("capture.cpf", LabelFormat::SL4, {"PS 1", "PS 2", "PS 3"});
    AnswerFormatDialog(LabelFormat::SL4);
    // Yes answers the delete question that follows a successful import.
    script.Answer(Prompts::Answer::Yes);
    RunImport(path);
    EXPECT_EQ(m_detected, LabelFormat::SL4);
    EXPECT_EQ(script.Shown(),
              QStringList({"Import File",
                           "Import successful.  3 labels imported.\n\nDelete " + path + "?\n"}));
    const std::vector<LabelRecord> labels = StoredLabels(LabelFile());
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].Spine, "PS 3\r\n1990");
    EXPECT_EQ(labels[2].Title1, "Title of PS 3\r\nsecond line");
    EXPECT_EQ(labels[2].Title2, "Card of PS 3");
    const std::vector<int32_t> keys = StoredKeys(LabelFile());
    EXPECT_LT(keys[0], keys[1]);
    EXPECT_LT(keys[1], keys[2]);
    // Three labels stored one second apart put the first and last keys at least 2 apart.
    EXPECT_GE(keys[2] - keys[0], 2) << "one label a second";
    EXPECT_FALSE(QFile::exists(path)) << "deleted as asked";
    // Pane 4 must show 3, the number of labels now stored.
    EXPECT_EQ(Frame().Pane(4)->text(), "3");
}

TEST_F(ImportTest, AnotherFormatChosenWithNoReadsWithItButKeepsTheCurrentOne) {
    Start();
    Clock::SetCurrent(&m_clock);
    const QString path = WriteLabels("six.txt", LabelFormat::SL6, {"QA 76"});
    ASSERT_EQ(Frame().GetFormat(), LabelFormat::SL4);
    AnswerFormatDialog(LabelFormat::SL6);
    script.Answer(Prompts::Answer::No); // keep SL4 current
    script.Answer(Prompts::Answer::No); // keep the file
    RunImport(path);
    ASSERT_GE(script.Shown().size(), 2);
    EXPECT_EQ(script.Shown()[1], "The import file format is SL6, but the default format is "
                                 "SL4.\nChange default format to SL6?\n");
    EXPECT_EQ(Frame().GetFormat(), LabelFormat::SL4);
    const std::vector<LabelRecord> labels = StoredLabels(LabelFile());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Author1, "Author of QA 76") << "read in the six-line layout";
    EXPECT_EQ(labels[0].Title2, "Card of QA 76");
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ImportTest, CancelInTheFormatQuestionImportsNothing) {
    Start();
    const QString path = WriteLabels("six.txt", LabelFormat::SL6, {"QA 76"});
    AnswerFormatDialog(LabelFormat::SL6);
    // Cancel at the change-format question ends the import. Only the file prompt and that question
    // appear, and nothing is stored.
    script.Answer(Prompts::Answer::Cancel);
    RunImport(path);
    EXPECT_TRUE(StoredLabels(LabelFile()).empty());
    EXPECT_EQ(script.Shown().size(), 2);
}

TEST_F(ImportTest, AReadOnlyImportFileIsNeverOfferedForDeletion) {
    Start();
    Clock::SetCurrent(&m_clock);
    const QString path = WriteLabels("locked.cpf", LabelFormat::SL4, {"A", "B"});
    if (!MakeReadOnly(path)) {
        GTEST_SKIP() << "no way to make a file read-only here";
    }
    AnswerFormatDialog(LabelFormat::SL4);
    RunImport(path);
    // Only the file prompt is recorded: neither a delete question nor any other message follows
    // the import of a read-only file.
    EXPECT_EQ(script.Shown(), QStringList({"Import File"}));
    EXPECT_EQ(StoredLabels(LabelFile()).size(), 2u);
}

TEST_F(ImportTest, AReadErrorKeepsTheLabelsBeforeIt) {
    Start();
    Clock::SetCurrent(&m_clock);
    // The tail begins a third label that ends early, so the read fails after A and B are in.
    const QString path =
        WriteLabels("broken.dat", LabelFormat::SL4, {"A", "B"}, " C         cut short\r\n");
    AnswerFormatDialog(LabelFormat::SL4);
    RunImport(path);
    // The read error is shown first, then the result with the count of labels that made it in.
    EXPECT_EQ(script.Shown(), QStringList({"Import File", "Error reading label.\n",
                                           "Import not completed.  2 labels imported.\n"}));
    EXPECT_EQ(StoredLabels(LabelFile()).size(), 2u);
}

TEST_F(ImportTest, CancelStopsBetweenTwoLabels) {
    Start();
    const QString path = WriteLabels("long.cpf", LabelFormat::SL4, {"A", "B", "C", "D", "E"});
    AnswerFormatDialog(LabelFormat::SL4);
    // The press comes from a 10 ms timer, so a few more labels may be stored before it lands. That
    // is why only 1 to 4 stored labels is required.
    CancelAfter(1);
    RunImport(path);
    const size_t stored = StoredLabels(LabelFile()).size();
    EXPECT_GE(stored, 1u);
    EXPECT_LT(stored, 5u);
    EXPECT_EQ(script.Shown().last(),
              QString("Import not completed.  %1 labels imported.\n").arg(stored));
}

// The label file fills up: the user makes another one, which takes the label that did not
// fit and the rest of the import.
TEST_F(ImportTest, AFullDiskGoesOnInAnotherLabelFile) {
    Start();
    Clock::SetCurrent(&m_clock);
    const std::string full = LabelFile();
    Frame().RunCommand(CommandId::Close);
    // The limit is one page more than the file now has, counted in 4096-byte pages. For example,
    // an 8192-byte file gets 8192 / 4096 + 1 = 3 pages. The limit is set around the reopen and
    // cleared right after it.
    recman::SetPageLimit(static_cast<unsigned>(std::filesystem::file_size(full) / 4096 + 1));
    ASSERT_TRUE(Frame().OpenRecentFile(QString::fromStdString(full)));
    recman::SetPageLimit(0);
    std::vector<std::string> spines;
    // Forty labels are meant to overflow that limit, so the disk-full question comes during the
    // import.
    for (int i = 0; i < 40; ++i) {
        spines.push_back("QA " + std::to_string(i));
    }
    const QString path = WriteLabels("many.cpf", LabelFormat::SL4, spines);
    const std::string other = File("Other.lbl");
    AnswerFormatDialog(LabelFormat::SL4);
    script.FileName(path);
    script.Answer(Prompts::Answer::Yes); // another label file
    script.FileName(QString::fromStdString(other));
    script.Answer(Prompts::Answer::No); // keep the import file
    Frame().RunCommand(CommandId::Import);
    ASSERT_EQ(script.Shown().size(), 4) << script.Shown().join(" | ").toStdString();
    EXPECT_EQ(script.Shown()[1], "Disk is full.\nSelect or create another label file?\n");
    EXPECT_EQ(script.Shown()[2], "Open Label File");
    EXPECT_TRUE(script.Shown()[3].startsWith("Import successful.  40 labels imported."));
    const std::vector<LabelRecord> first = StoredLabels(full);
    const std::vector<LabelRecord> second = StoredLabels(other);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first.size() + second.size(), 40u);
    // Label i has the spine "QA i". If the first file holds n labels, the second must begin with
    // QA n; for example, 17 labels in the first file means QA 17 leads the second.
    EXPECT_EQ(second.front().Spine, "QA " + std::to_string(first.size()) + "\r\n1990")
        << "the label that did not fit went into the new file";
    // The new label file stays the open one after the import.
    EXPECT_EQ(Frame().GetLabelFile().GetPath(), other);
}

TEST_F(ImportTest, FileErrorsSayWhatWentWrong) {
    Start();
    const struct {
        int error;
        const char* extra;
        const char* text;
    } cases[] = {
        {ENOENT, "", "An error occurred with file:  /in/x.cpf.\nThe file could not be located."},
        {EACCES, "Ask the owner.",
         "An error occurred with file:  /in/x.cpf.\nThe file could not be accessed.\n\nAsk the "
         "owner."},
        {ENOSPC, "", "An error occurred with file:  /in/x.cpf.\nThe disk is full."},
    };
    for (const auto& c : cases) {
        // Clearing before each case leaves exactly one message to compare.
        script.Clear();
        // ShowFileError is called directly with a cause built from each errno value. A non-empty
        // extra text follows the cause after a blank line, as the EACCES case shows.
        ImportFlow::ShowFileError(&Frame(), "/in/x.cpf", FileErrorCauseFromErrno(c.error), c.extra,
                                  Prompts::Icon::Error);
        EXPECT_EQ(script.Shown(), QStringList({c.text}));
    }
    // From the import itself: a file that is not there.
    script.Clear();
    const QString missing = QString::fromStdString(File("gone.cpf"));
    // Nothing exists at this path, so the import itself must report the file as not located.
    RunImport(missing);
    EXPECT_EQ(script.Shown().last(),
              "An error occurred with file:  " + missing + ".\nThe file could not be located.");
}

TEST_F(ImportTest, AFileWithoutLabelsSaysSo) {
    Start();
    const std::string path = File("notes.txt");
    // The length 12 is passed so that the string keeps its embedded NUL bytes instead of stopping
    // at the first one.
    std::ofstream(path, std::ios::binary) << std::string("PK\0\3\0\0binary", 12);
    RunImport(QString::fromStdString(path));
    EXPECT_EQ(script.Shown().last(), "File doesn't contain properly formatted labels.\n");
}

TEST_F(ImportTest, AHandedOverLabelOpensUnsavedInItsFormat) {
    const QString path = WriteHandedOver(File("Inbox.ilb"), "1.0", "813\r\nK");
    // The quoted path goes to Start as the command line. The file opens only after start-up, so
    // the checks below poll with QTRY.
    CMainFrame& frame = Start("\"" + path + "\"");
    QTRY_COMPARE(frame.LabelWindows().size(), 1);
    QTRY_VERIFY(!frame.Import().IsActive());
    EXPECT_EQ(frame.GetFormat(), LabelFormat::SLB);
    LabelChildWindow* window = frame.LabelWindows().front();
    EXPECT_EQ(window->Document().Format(), LabelFormat::SLB);
    EXPECT_EQ(window->Document().GetHandle(), nullptr) << "not stored";
    EXPECT_TRUE(window->Document().IsModified());
    QString pending;
    // Once the file is opened, no label file is left pending.
    EXPECT_FALSE(app->GetPendingLabelFile(pending));
    EXPECT_TRUE(StoredLabels(LabelFile()).empty());
    EXPECT_TRUE(script.Shown().isEmpty()) << script.Shown().join(" | ").toStdString();
    script.Answer(Prompts::Answer::No); // closing the unsaved label
}

// The program is version 1.0.x: a handed-over file that announces 1.1 brings the update notice,
// once a run; one that announces 1.0 does not.
TEST_F(ImportTest, TheUpdateNoticeComesOnceForAnotherVersion) {
    const QString same = WriteHandedOver(File("Same.ilb"), "1.0", "A 1");
    CMainFrame& frame = Start("\"" + same + "\"");
    QTRY_COMPARE(frame.LabelWindows().size(), 1);
    QTRY_VERIFY(!frame.Import().IsActive());
    EXPECT_EQ(m_notices, 0);

    // The answerer starts only after the 1.0 file was checked, so any notice raised by that file
    // would have stayed open and blocked the test.
    AnswerUpdateNotices("remindLater");
    for (const char* name : {"Newer.ilb", "Newest.ilb"}) {
        const QString newer = WriteHandedOver(File(name), "1.1", name);
        // Each newer file arrives the way another start's command line does. The loop waits until
        // it is taken and no import runs before handing over the next.
        frame.ReceiveCommandLine(("\"" + newer + "\"").toLocal8Bit());
        QTRY_VERIFY(!app->GetPendingLabelFile(m_pending));
        QTRY_VERIFY(!frame.Import().IsActive());
    }
    // Three windows: one for the first file and one for each of the two newer ones.
    EXPECT_EQ(frame.LabelWindows().size(), 3);
    EXPECT_EQ(m_notices, 1) << "once a run";
    EXPECT_TRUE(frame.isVisible()) << "Remind me later keeps the program going";
    // One No for each unsaved label window, answering the save questions asked as the program
    // closes.
    for (int i = 0; i < 3; ++i) {
        script.Answer(Prompts::Answer::No);
    }
}

// Download: the browser gets the address, and the program closes half a second later.
TEST_F(ImportTest, DownloadEndsTheProgram) {
    const std::string received = File("browser-got");
    const std::string browser = File("browser.sh");
    // A script named in BROWSER writes the argument it receives into `received`, with no trailing
    // newline.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << received << "'\n";
    ::chmod(browser.c_str(), 0755);
    setenv("BROWSER", browser.c_str(), 1);
    // The desktop variables are cleared so the test does not depend on the desktop it runs under.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DE");
    // The answerer is set before Start, because the notice comes while the program starts up with
    // the newer file.
    AnswerUpdateNotices("download");
    const QString newer = WriteHandedOver(File("New.ilb"), "1.1", "B 2");
    CMainFrame& frame = Start("\"" + newer + "\"");
    QTRY_COMPARE(m_notices, 1);
    script.Answer(Prompts::Answer::No); // the unsaved handed-over label, as the program closes
    // Five-second timeouts leave room for the half-second delay before closing and for the script
    // to run.
    QTRY_VERIFY_WITH_TIMEOUT(!frame.isVisible(), 5000);
    EXPECT_FALSE(frame.GetLabelFile().IsOpen());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(received)), 5000);
    std::ifstream got(received);
    // printf with '%s' adds no newline, so the whole file must equal the address exactly.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), "https://example.org/tagdesk");
    unsetenv("BROWSER");
}

// A file handed over while an import runs waits for it, then opens.
TEST_F(ImportTest, AFileHandedOverDuringAnImportIsTakenAfterIt) {
    CMainFrame& frame = Start();
    const QString capture = WriteLabels("two.cpf", LabelFormat::SL4, {"A", "B"});
    const QString handed = WriteHandedOver(File("Later.ilb"), "1.0", "C 3");
    bool handedOver = false;
    // Polls itself through a timer. Once the status window counts one label, the file is handed
    // over in the middle of the import and the polling stops. The handed-over file must not open
    // yet.
    std::function<void()> handOver = [&] {
        auto* window = qobject_cast<CImportStatusDlg*>(QApplication::activeModalWidget());
        if (window && window->Count() >= 1 && !handedOver) {
            handedOver = true;
            frame.ReceiveCommandLine(("\"" + handed + "\"").toLocal8Bit());
            EXPECT_TRUE(frame.LabelWindows().isEmpty()) << "not while the import runs";
        }
        if (!handedOver) {
            QTimer::singleShot(10, &m_context, handOver);
        }
    };
    QTimer::singleShot(10, &m_context, handOver);
    AnswerFormatDialog(LabelFormat::SL4);
    script.Answer(Prompts::Answer::No); // keep the capture file
    RunImport(capture);
    // The handed-over label opens only after the import finishes.
    QTRY_COMPARE(frame.LabelWindows().size(), 1);
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(StoredLabels(LabelFile()).size(), 2u);
    // The window title is the handed-over label's spine.
    EXPECT_EQ(frame.LabelWindows().front()->windowTitle(), "C 3");
    script.Answer(Prompts::Answer::No);
}

TEST_F(ImportTest, ASecondStartWithoutAFileLeavesAPendingOneAlone) {
    Start();
    const QString path = QString::fromStdString(File("Waiting.ilb"));
    // A quoted path is accepted and stays pending. An empty command line, or one holding only -S,
    // is refused and must not replace it.
    EXPECT_TRUE(app->PassLabelFile("\"" + path + "\""));
    EXPECT_FALSE(app->PassLabelFile(QString()));
    EXPECT_FALSE(app->PassLabelFile(QStringLiteral("-S")));
    QString pending;
    ASSERT_TRUE(app->GetPendingLabelFile(pending));
    EXPECT_EQ(pending, path);
    // The pending name is left empty at the end of the test.
    app->ClearPendingLabelFile();
}

} // namespace
