// One label file in the hands of several programs and users: record locks that hold whatever
// path reaches the file and whoever opened it, users who may only read, and Delete File while
// another program has the file open.
#include "StoreFixture.h"
#include "StorePeerProcess.h"

#include "recman/LinkFile.h"
#include "recman/PgConnection.h"
#include "recman/RecordLocks.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using R = StoreResult;
namespace fs = std::filesystem;

namespace {

std::string Key(int32_t key) {
    return std::to_string(key);
}

// Whether the label files of this run are kept on the test server, behind link files.
bool OnServer() {
    return std::getenv("TAGDESK_TEST_SERVER_FILES") != nullptr;
}

// For a label file on the server: what its administrator grants the other user's role, all
// work on the file or (with `readOnly`) reading it.
void GrantOnServer(const std::string& link, bool readOnly) {
    recman::LinkTarget target;
    ASSERT_EQ(recman::ReadLinkFile(link, target), 0);
    std::unique_ptr<recman::PgConnection> admin;
    std::string message;
    ASSERT_EQ(recman::PgConnection::Connect(target.connectionUri, admin, message), 0) << message;
    recman::PgResult row;
    ASSERT_EQ(admin->Exec("SELECT id FROM tagdesk.label_files WHERE name = $1",
                          {recman::PgParam::Text(target.labelFile)}, row),
              0);
    ASSERT_EQ(row.Rows(), 1);
    const std::string table = "tagdesk.records_" + std::to_string(row.Int(0, 0));
    const std::string rights = readOnly ? "SELECT" : "SELECT, INSERT, UPDATE, DELETE";
    ASSERT_EQ(admin->ExecScript("GRANT USAGE ON SCHEMA tagdesk TO nobody;"
                                "GRANT SELECT ON tagdesk.label_files, tagdesk.schema_version "
                                "TO nobody;"
                                "REVOKE ALL ON " +
                                table +
                                " FROM nobody;"
                                "GRANT " +
                                rights + " ON " + table + " TO nobody"),
              0)
        << admin->LastError();
}

// The test's folder and file opened up so that the other user may work in and on them (or, with
// `fileMode` 0644, only read the file); on a server, the rights to match.
void ShareWithOtherUser(const std::string& folder, const std::string& file, mode_t fileMode) {
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(file.c_str(), fileMode), 0);
    if (OnServer()) {
        GrantOnServer(file, (fileMode & 0022) == 0);
    }
}

} // namespace

TEST_F(StoreTest, RecordLocksWorkBetweenTwoUsers) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << "needs root to start a program as another user";
    }
    const int32_t key = Add("SHARED");
    ShareWithOtherUser(dir.Path(), path, 0666);
    Peer other(true, PeerProgramFor(dir.Path()));
    ASSERT_EQ(other.Ask("open " + path), "0");
    ASSERT_EQ(other.Ask("lock " + Key(key)), "0");
    std::unique_ptr<CLabelHandle> handle;
    EXPECT_EQ(file.ReadLabel(key, handle, true), R::LockedByAnother);
    EXPECT_EQ(other.Ask("update " + Key(key) + " By the other user"), "0");
    EXPECT_EQ(other.Ask("add 1800000000"), "0");
    EXPECT_EQ(other.Ask("unlock " + Key(key)), "0");
    ASSERT_EQ(file.ReadLabel(key, handle, true), R::Success);
    EXPECT_EQ(handle->Record().Title1, "By the other user");
    EXPECT_EQ(other.Ask("lock " + Key(key)), "7");
    EXPECT_EQ(other.Ask("count"), "2");
}

TEST_F(StoreTest, AUserWhoMayOnlyReadCanReadButChangesNothing) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << "needs root to start a program as another user";
    }
    const int32_t key = Add("READ ONLY");
    const std::string program = PeerProgramFor(dir.Path());
    // Two ways of being unable to write: the file itself, or a folder that takes no journal.
    // On a server only the first counts: the link is read, never written.
    struct Case {
        const char* what;
        mode_t folderMode, fileMode;
    } const cases[] = {{"read-only file", 0777, 0644}, {"read-only folder", 0755, 0666}};
    for (const Case& c : cases) {
        if (OnServer() && c.fileMode != 0644) {
            continue;
        }
        ASSERT_EQ(::chmod(dir.Path().c_str(), c.folderMode), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        if (OnServer()) {
            GrantOnServer(path, true);
        }
        Peer reader(true, program);
        ASSERT_EQ(reader.Ask("open " + path), "0") << c.what;
        EXPECT_EQ(reader.Ask("count"), "1") << c.what;
        EXPECT_EQ(reader.Ask("read " + Key(key)), "0") << c.what;
        // An open label window of the reader keeps writers off the label it shows.
        ASSERT_EQ(reader.Ask("lock " + Key(key)), "0") << c.what;
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(file.ReadLabel(key, handle, true), R::LockedByAnother) << c.what;
        EXPECT_EQ(reader.Ask("update " + Key(key) + " Changed"), "12") << c.what;
        EXPECT_EQ(reader.Ask("add 1800000000"), "12") << c.what;
        EXPECT_EQ(reader.Ask("delete-file"), "3") << c.what;
        EXPECT_TRUE(fs::exists(path)) << c.what;
        reader.Kill();
        ASSERT_EQ(file.ReadLabel(key, handle, false), R::Success);
        EXPECT_EQ(handle->Record().Title1, "") << c.what;
    }
}

TEST_F(StoreTest, LocksHoldThroughEveryLinkToTheFile) {
    const int32_t key = Add("LINKED");
    const std::string symbolic = dir.File("Symbolic.lbl");
    const std::string hard = dir.File("Hard.lbl");
    fs::create_symlink(path, symbolic);
    fs::create_hard_link(path, hard);
    for (const std::string& link : {symbolic, hard}) {
        Peer peer;
        ASSERT_EQ(peer.Ask("open " + link), "0") << link;
        ASSERT_EQ(peer.Ask("lock " + Key(key)), "0") << link;
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(file.ReadLabel(key, handle, true), R::LockedByAnother) << link;
        // An edit through another name must not overwrite the one in progress.
        ASSERT_EQ(file.ReadLabel(key, handle, false), R::Success);
        handle->Record().Title1 = "Lost edit";
        EXPECT_EQ(handle->Update(), 1) << link;
        EXPECT_EQ(peer.Ask("update " + Key(key) + " Kept edit " + link), "0");
        ASSERT_EQ(file.ReadLabel(key, handle, false), R::Success);
        EXPECT_EQ(handle->Record().Title1, "Kept edit " + link);
    }
}

TEST_F(StoreTest, DeleteFileRefusesWhileAnotherProgramHasTheFileOpen) {
    Add("KEEP");
    Peer peer;
    ASSERT_EQ(peer.Ask("open " + path), "0");
    EXPECT_EQ(file.DeleteFile(), R::NotRemoved);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(peer.Ask("add 1800000000"), "0"); // the other program's work goes on
    EXPECT_EQ(peer.Ask("count"), "2");

    // Another open file of this program counts as another user too.
    CLabelFile second;
    ASSERT_EQ(file.Open(path), R::Success);
    ASSERT_EQ(second.Open(path), R::Success);
    ASSERT_EQ(peer.Ask("close"), "0");
    EXPECT_EQ(file.DeleteFile(), R::NotRemoved);
    EXPECT_TRUE(fs::exists(path));

    // Alone with it, the delete goes through, and nothing is left beside it.
    EXPECT_EQ(second.DeleteFile(), R::Success);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_EQ(peer.Ask("open " + path), "5");
}

TEST(StoreFiles, CreateClearsWhatKilledCreatesLeftBehind) {
    if (OnServer()) {
        GTEST_SKIP() << "A server label file is made in one transaction, never beside its name.";
    }
    TempDir dir;
    const std::string path = dir.File("Labels.lbl");
    const std::string abandoned = path + ".new-123";
    const std::string inMaking = path + ".new-456";
    const std::string others[] = {path + ".new-notes", dir.File("Other.lbl.new-789")};
    for (const auto& name : {abandoned, inMaking, others[0], others[1]}) {
        WriteWholeFile(name, "half-made");
    }
    WriteWholeFile(abandoned + "-journal", "half-made");
    // A maker still at work holds its file marked.
    const int maker = ::open(inMaking.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(maker, 0);
    ASSERT_TRUE(recman::RecordLocks::MarkInUse(maker));

    CLabelFile file;
    ASSERT_EQ(file.Create(path), R::Success);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_FALSE(fs::exists(abandoned + "-journal"));
    EXPECT_TRUE(fs::exists(inMaking));
    EXPECT_TRUE(fs::exists(others[0]));
    EXPECT_TRUE(fs::exists(others[1]));
    ::close(maker);
}
