/*
 * Drives the program's file commands, New, Open, Close and Delete, and its recent files list, with
 * file dialogs and questions answered by the fixture's script. Each test starts the program in its
 * own temporary home and queues names and answers before running a command. It then checks the
 * open file's path, the files on disk, the recent list and the prompts shown, in their order.
 */
#include "AppFixture.h"

#include "recman/LinkFile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

namespace {

// The path of the label file the main frame holds open, as a QString for comparing with the names
// given to the script.
QString Path(CMainFrame& frame) {
    return QString::fromStdString(frame.GetLabelFile().GetPath());
}

} // namespace

TEST_F(AppTest, NewAddsTheExtensionAndOpensWhatExists) {
    CMainFrame& frame = Start();
    const QString books = QString::fromStdString(File("Books"));
    // A name without extension; New must add .lbl to it, create the file and put it at the head of
    // the recent list.
    script.FileName(books);
    frame.RunCommand(CommandId::New);
    EXPECT_EQ(Path(frame), books + ".lbl");
    EXPECT_TRUE(QFileInfo::exists(books + ".lbl"));
    EXPECT_EQ(app->RecentFiles().Entries().first(), books + ".lbl");
    // New naming an existing label file opens it without a question.
    script.FileName(DataFolder() + "/Labels.lbl");
    frame.RunCommand(CommandId::New);
    EXPECT_EQ(Path(frame), DataFolder() + "/Labels.lbl");
    EXPECT_EQ(script.Shown(), QStringList({"New Label File", "New Label File"}));
    EXPECT_EQ(script.FileRequests().front().acceptText, "&Create");
}

// The dialog's button says what taking the name does.
TEST(FileDialogTest, TheAcceptButtonSaysWhatTheRequestAsks) {
    for (const QString& text : {QStringLiteral("&Create"), QString()}) {
        Prompts::FileRequest request;
        request.title = QStringLiteral("New Label File");
        request.folder = QDir::tempPath();
        request.filter = QStringLiteral("Label Files (*.lbl)|*.lbl||");
        request.acceptText = text;
        QString shown;
        // The zero-delay timer fires only once the modal dialog's own event loop is running. It
        // finds the dialog, reads its accept label and rejects it, which makes ChooseFile return
        // an empty name.
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->labelText(QFileDialog::Accept);
            dialog->reject();
        });
        EXPECT_TRUE(Prompts::ChooseFile(nullptr, request).isEmpty());
        // An empty accept text leaves the dialog's default Open label.
        EXPECT_EQ(shown, text.isEmpty() ? QStringLiteral("&Open") : text);
    }
}

TEST_F(AppTest, WrongExtensionAsksAgain) {
    CMainFrame& frame = Start();
    const QString books = QString::fromStdString(File("Books"));
    CLabelFile made;
    ASSERT_EQ(made.Create(File("Shelf.lbl")), StoreResult::Success);
    made.Close();
    // Two names are queued in order: the first, with the wrong extension, is refused with a
    // message, and the dialog comes back for the second.
    script.FileName(books + ".txt");
    script.FileName(QString::fromStdString(File("Shelf.lbl")));
    frame.RunCommand(CommandId::Open);
    EXPECT_EQ(script.Shown(),
              QStringList({"Open Label File", "File extension must be lbl.", "Open Label File"}));
    EXPECT_EQ(Path(frame), QString::fromStdString(File("Shelf.lbl")));
}

TEST_F(AppTest, OpenReportsFilesThatAreNotLabelFiles) {
    CMainFrame& frame = Start();
    WriteWholeFile(File("notes.lbl"), "Shelf list\n");
    script.FileName(QString::fromStdString(File("notes.lbl")));
    frame.RunCommand(CommandId::Open);
    EXPECT_EQ(script.Shown().last(),
              "File is not a Labelwright file.\nLabel text files must be imported.");
    // After the refusal no file is open: creating labels is disabled, and status pane 4 is empty
    // and disabled.
    EXPECT_FALSE(frame.GetLabelFile().IsOpen());
    EXPECT_FALSE(frame.Action(CommandId::CreateLabel)->isEnabled());
    EXPECT_EQ(frame.Pane(4)->text(), "");
    EXPECT_FALSE(frame.Pane(4)->isEnabled());
}

TEST_F(AppTest, CancellingNewReopensThePreviousFile) {
    CMainFrame& frame = Start();
    const QString before = Path(frame);
    frame.RunCommand(CommandId::New); // the script has no name: the dialog is cancelled
    script.Clear();
    EXPECT_EQ(Path(frame), before);
}

TEST_F(AppTest, DeleteFileRemovesTheFileAndOpensNoOther) {
    CMainFrame& frame = Start();
    const QString path = Path(frame);
    // Answering No to the confirmation leaves the file in place.
    script.Answer(Prompts::Answer::No);
    frame.RunCommand(CommandId::DeleteFile);
    EXPECT_TRUE(QFileInfo::exists(path));
    script.Answer(Prompts::Answer::Yes);
    frame.RunCommand(CommandId::DeleteFile);
    EXPECT_EQ(script.Shown().last(), "Are you sure you want to delete label file " + path + "?");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(frame.GetLabelFile().IsOpen());
    Stop();
    // "File" still names it: the next start makes it again, empty.
    EXPECT_TRUE(Start().GetLabelFile().IsOpen());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(AppTest, CloseKeepsTheFileWhenASaveIsCancelled) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::CreateLabel);
    LabelChildWindow* window = ActiveLabelWindow();
    // Typing makes the label unsaved, so Close asks whether to save it; Cancel stops the close,
    // keeping both the file and the window.
    Type(window, "spine", "QA");
    script.Answer(Prompts::Answer::Cancel);
    frame.RunCommand(CommandId::Close);
    EXPECT_TRUE(frame.GetLabelFile().IsOpen());
    EXPECT_EQ(frame.LabelWindows().size(), 1);
    script.Answer(Prompts::Answer::No);
    frame.RunCommand(CommandId::Close);
    // Settle lets the closed window be deleted before the list of windows is read.
    Settle();
    EXPECT_FALSE(frame.GetLabelFile().IsOpen());
    EXPECT_TRUE(frame.LabelWindows().isEmpty());
}

TEST_F(AppTest, RecentFileOfTheOpenFileChangesNothing) {
    CMainFrame& frame = Start();
    frame.RunCommand(CommandId::CreateLabel);
    Type(ActiveLabelWindow(), "spine", "QA");
    EXPECT_TRUE(frame.OpenRecentFile(Path(frame)));
    EXPECT_EQ(frame.LabelWindows().size(), 1); // not even asked to close
    // Answers the save question that ending the program in TearDown brings up for the typed label.
    script.Answer(Prompts::Answer::No);
}

TEST_F(AppTest, ARecentFileThatCannotBeOpenedLeavesTheList) {
    CMainFrame& frame = Start();
    const QString books = QString::fromStdString(File("Books.lbl"));
    script.FileName(books);
    frame.RunCommand(CommandId::New);
    const QString labels = DataFolder() + "/Labels.lbl";
    script.FileName(labels);
    frame.RunCommand(CommandId::Open);
    // The recent list is newest first: Labels.lbl, opened last, heads it.
    ASSERT_EQ(app->RecentFiles().Entries(), QStringList({labels, books}));
    ASSERT_TRUE(QFile::remove(books));

    script.Clear();
    // With the file removed, the open fails with one message, the entry leaves the list and no
    // file stays open.
    EXPECT_FALSE(frame.OpenRecentFile(books));
    EXPECT_EQ(script.Shown(), QStringList({"Error - couldn't open label file"}));
    EXPECT_EQ(app->RecentFiles().Entries(), QStringList({labels}));
    EXPECT_FALSE(frame.GetLabelFile().IsOpen());

    // Turning down the closing of a window is no reason to forget the file.
    EXPECT_TRUE(frame.OpenRecentFile(labels));
    script.FileName(books);
    frame.RunCommand(CommandId::New);
    frame.RunCommand(CommandId::CreateLabel);
    Type(ActiveLabelWindow(), "spine", "QA");
    script.Answer(Prompts::Answer::Cancel);
    // Cancel on the save question turns the open down; the list keeps both files, with Books.lbl
    // first as it was made last.
    EXPECT_FALSE(frame.OpenRecentFile(labels));
    EXPECT_EQ(app->RecentFiles().Entries(), QStringList({books, labels}));
    script.Answer(Prompts::Answer::No);
}

TEST_F(AppTest, ARecentServerFileWhoseServerIsDownStaysInTheList) {
    CMainFrame& frame = Start();
    // A link to a label file on a server that does not answer now.
    const QString link = QString::fromStdString(File("Shared.lbl"));
    recman::LinkTarget target;
    target.linkUri = "postgresql://127.0.0.1:1/catalog?labelfile=Shared";
    ASSERT_EQ(recman::WriteLinkFile(link.toStdString(), target, false), 0);
    app->RecentFiles().Add(link);

    script.Clear();
    // Unlike a missing file, a server that cannot be reached shows its message while the link
    // stays in the recent list.
    EXPECT_FALSE(frame.OpenRecentFile(link));
    EXPECT_EQ(script.Shown(), QStringList({"Label file server not reachable."}));
    EXPECT_TRUE(app->RecentFiles().Entries().contains(link));
}
