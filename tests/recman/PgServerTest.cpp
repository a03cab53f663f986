// What a label file on a server adds to one on a disk: clients that die, a server that cannot
// be reached, a label file removed while another client has it open.
#include "EngineFixture.h"
#include "PgTestServer.h"

#include "recman/LinkFile.h"
#include "recman/PgConnection.h"
#include "recman/Status.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace recman;

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PgServer, AKilledClientsLocksGoAndEveryLabelItWasToldOfStays) {
    TempDir dir;
    const std::string path = dir.File("shared.lbl");
    {
        EngineFile maker;
        ASSERT_EQ(maker.Create(path), Status::Success);
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The client: writes labels, telling of each one once it is stored, then holds a lock.
        ::close(pipeFds[0]);
        EngineFile client;
        if (client.Open(path) != Status::Success) {
            ::_exit(1);
        }
        for (int32_t id = 1; id <= 50; ++id) {
            if (client.Insert({id, "row", 0, "", ""}) != Status::Success) {
                ::_exit(2);
            }
            const char told = 'w';
            (void)!::write(pipeFds[1], &told, 1);
        }
        if (client.GetById(7, true) != Status::Success) {
            ::_exit(3);
        }
        const char locked = 'L';
        (void)!::write(pipeFds[1], &locked, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(pipeFds[1]);
    int stored = 0;
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c == 'w') {
        ++stored;
    }
    ::close(pipeFds[0]);
    ASSERT_EQ(c, 'L') << "the client did not get as far as its lock";

    EngineFile other;
    ASSERT_EQ(other.Open(path), Status::Success);
    EXPECT_EQ(other.GetById(7, true), Status::RecordInUse);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The server sees the connection go and ends its session, and the session's locks with it.
    int lock = Status::RecordInUse;
    for (int tries = 0; tries < 100 && lock == Status::RecordInUse; ++tries) {
        lock = other.GetById(7, true);
        if (lock == Status::RecordInUse) {
            ::usleep(100000);
        }
    }
    EXPECT_EQ(lock, Status::Success);
    EXPECT_EQ(stored, 50);
    for (int32_t id = 1; id <= stored; ++id) {
        EXPECT_EQ(other.GetById(id), Status::Success) << id;
    }
}

TEST(PgServer, ALabelFileOpenElsewhereIsNotRemoved) {
    TempDir dir;
    const std::string path = dir.File("busy.lbl");
    EngineFile first;
    ASSERT_EQ(first.Create(path), Status::Success);
    ASSERT_EQ(first.Open(path), Status::Success);
    ASSERT_EQ(first.Insert({1, "kept", 0, "", ""}), Status::Success);
    LinkTarget target;
    ASSERT_EQ(ReadLinkFile(path, target), Status::Success);
    EngineFile second;
    ASSERT_EQ(second.Open(path), Status::Success);

    EXPECT_EQ(first.CloseAndRemove(), Status::FileInUse);
    EXPECT_TRUE(IsLinkFile(path));
    EXPECT_EQ(second.GetById(1), Status::Success);

    ASSERT_EQ(second.Close(), Status::Success);
    ASSERT_EQ(first.Open(path), Status::Success);
    EXPECT_EQ(first.CloseAndRemove(), Status::Success);
    // The label file is gone from the server, and its link from the disk.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(WriteLinkFile(dir.File("again.lbl"), target, false), Status::Success);
    EXPECT_EQ(first.Open(dir.File("again.lbl")), Status::FileNotFound);
}

TEST(PgServer, AServerRestartedUnderAClientLosesNothingAndTheFileOpensAgain) {
    TempDir dir;
    const std::string path = dir.File("restarted.lbl");
    EngineFile client;
    ASSERT_EQ(client.Create(path), Status::Success);
    ASSERT_EQ(client.Open(path), Status::Success);
    ASSERT_EQ(client.Insert({1, "before", 0, "", ""}), Status::Success);
    ASSERT_EQ(client.GetById(1, true), Status::Success);

    const std::string restart =
        std::string("bash '") + TAGDESK_PG_SCRIPT + "' restart '" + pgtest::Folder() + "'";
    ASSERT_EQ(std::system(restart.c_str()), 0);

    // The session is gone: every call says so, none crashes or writes half a record.
    EXPECT_EQ(client.GetById(1), Status::ServerNotReachable);
    EXPECT_EQ(client.Insert({2, "during", 0, "", ""}), Status::ServerNotReachable);
    EXPECT_EQ(client.Close(), Status::Success);

    ASSERT_EQ(client.Open(path), Status::Success);
    EXPECT_EQ(client.GetById(1, true), Status::Success); // the old session's lock went with it
    EXPECT_EQ(client.GetById(2), Status::KeyNotFound);
    EXPECT_EQ(client.Insert({2, "after", 0, "", ""}), Status::Success);
}

TEST(PgServer, PositionsBeyondTwoToTheThirtyFirstLockTheSameWayEveryWay) {
    TempDir dir;
    const std::string path = dir.File("far.lbl");
    EngineFile holder;
    ASSERT_EQ(holder.Create(path), Status::Success);
    // Positions far along, as in a label file that has seen billions of labels come and go.
    LinkTarget target;
    ASSERT_EQ(ReadLinkFile(path, target), Status::Success);
    std::unique_ptr<PgConnection> admin;
    std::string message;
    ASSERT_EQ(PgConnection::Connect(target.connectionUri, admin, message), Status::Success);
    PgResult row;
    ASSERT_EQ(admin->Exec("SELECT id FROM tagdesk.label_files WHERE name = $1",
                          {PgParam::Text(target.labelFile)}, row),
              Status::Success);
    ASSERT_EQ(row.Rows(), 1);
    ASSERT_EQ(admin->Exec("ALTER TABLE tagdesk.records_" + std::to_string(row.Int(0, 0)) +
                          " ALTER COLUMN pos RESTART WITH 3000000000"),
              Status::Success);

    ASSERT_EQ(holder.Open(path), Status::Success);
    ASSERT_EQ(holder.Insert({1, "far", 0, "", ""}), Status::Success);
    uint32_t position = 0;
    ASSERT_EQ(holder.GetById(1, true), Status::Success); // locked by the read itself
    ASSERT_EQ(holder.Position(position), Status::Success);
    EXPECT_EQ(position, 3000000000u);

    EngineFile other;
    ASSERT_EQ(other.Open(path), Status::Success);
    ASSERT_EQ(other.GetById(1), Status::Success);
    // An update takes the lock on its own, apart from any read: the same lock.
    EXPECT_EQ(other.Update({1, "changed", 0, "", ""}), Status::RecordInUse);
    EXPECT_EQ(other.GetById(1, true), Status::RecordInUse);
    ASSERT_EQ(holder.Unlock(position), Status::Success);
    EXPECT_EQ(other.Update({1, "changed", 0, "", ""}), Status::Success);
}

TEST(PgServer, LinksThatLeadNowhereSayWhyAndMakeNothing) {
    TempDir dir;
    const std::string absent = "no_such_label_file";
    const struct {
        const char* title;
        std::string uri;
        int status;
    } cases[] = {
        {"no server at the port", "postgresql://127.0.0.1:1/tagdesk_test?labelfile=x", 95},
        {"no such database",
         "postgresql:///no_such_database?host=" + pgtest::UriEscaped(pgtest::SocketFolder()) +
             "&port=" + pgtest::Port() + "&labelfile=x",
         95},
        {"no such label file", MakeLinkUri(pgtest::SocketUri(), absent), Status::FileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string path = dir.File("link.lbl");
        LinkTarget target;
        target.linkUri = c.uri;
        ASSERT_EQ(WriteLinkFile(path, target, true), Status::Success);
        const auto before = FolderEntries(dir.Path());
        EngineFile f;
        EXPECT_EQ(f.Open(path), c.status);
        EXPECT_EQ(FolderEntries(dir.Path()), before);
        EXPECT_TRUE(IsLinkFile(path));
    }
    // Nothing was made on the server for the label file that was not there.
    EngineFile again;
    EXPECT_EQ(again.Open(dir.File("link.lbl")), Status::FileNotFound);
}
