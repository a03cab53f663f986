#include "StoreFixture.h"
#include "StorePeerProcess.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using R = StoreResult;

TEST_F(StoreTest, LocksBetweenPrograms) {
    const int32_t key = Add("SHARED");
    Peer peer;
    ASSERT_EQ(peer.Ask("open " + path), "0");
    ASSERT_EQ(peer.Ask("lock " + std::to_string(key)), "0");

    std::unique_ptr<CLabelHandle> handle;
    EXPECT_EQ(file.ReadLabel(key, handle, true), R::LockedByAnother);
    EXPECT_FALSE(handle);
    ASSERT_EQ(file.ReadLabel(key, handle, false), R::Success); // reading unlocked always works
    handle->Record().Title1 = "Changed";
    EXPECT_EQ(handle->Update(), 1); // ... changing does not
    EXPECT_EQ(handle->Delete(), 1);
    handle.reset();

    // The lock goes with Unlock, with Close and with the program itself.
    EXPECT_EQ(peer.Ask("unlock " + std::to_string(key)), "0");
    ASSERT_EQ(file.ReadLabel(key, handle, true), R::Success);
    EXPECT_EQ(peer.Ask("lock " + std::to_string(key)), "7");
    handle.reset();
    ASSERT_EQ(peer.Ask("lock " + std::to_string(key)), "0");
    ASSERT_EQ(peer.Ask("close"), "0");
    ASSERT_EQ(file.ReadLabel(key, handle, true), R::Success);
    handle.reset();
    ASSERT_EQ(peer.Ask("open " + path), "0");
    ASSERT_EQ(peer.Ask("lock " + std::to_string(key)), "0");
    peer.Kill();
    // A file on a disk loses its locks with the program at once; a server ends the program's
    // session as soon as it sees the connection close.
    R afterKill = R::LockedByAnother;
    for (int tries = 0; tries < 100 && afterKill == R::LockedByAnother; ++tries) {
        afterKill = file.ReadLabel(key, handle, true);
        if (afterKill == R::LockedByAnother) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    EXPECT_EQ(afterKill, R::Success);
}

TEST_F(StoreTest, TwoProgramsInsertingAtOnceLoseNothing) {
    Peer a, b;
    ASSERT_EQ(a.Ask("open " + path), "0");
    ASSERT_EQ(b.Ask("open " + path), "0");
    a.Send("insert 1000000 60");
    b.Send("insert 2000000 60");
    EXPECT_EQ(a.ReadLine(), "60");
    EXPECT_EQ(b.ReadLine(), "60");
    LabelCounts counts;
    ASSERT_EQ(file.CountLabels(counts), R::Success);
    EXPECT_EQ(counts.Total, 120);
}

TEST_F(StoreTest, KilledWriterLeavesEveryReportedWrite) {
    Peer writer;
    ASSERT_EQ(writer.Ask("open " + path), "0");
    writer.Send("churn 1000000");
    std::vector<int32_t> inserted, updated;
    while (inserted.size() < 60) {
        const std::string line = writer.ReadLine();
        ASSERT_FALSE(line.empty());
        const int32_t key = std::stoi(line.substr(line.find(' ') + 1));
        (line.starts_with("inserted") ? inserted : updated).push_back(key);
    }
    writer.Kill(); // in the middle of whatever it was writing

    CLabelFile reopened;
    ASSERT_EQ(reopened.Open(path), R::Success);
    for (const int32_t key : inserted) {
        std::unique_ptr<CLabelHandle> handle;
        ASSERT_EQ(reopened.ReadLabel(key, handle, true), R::Success) << key;
    }
    for (const int32_t key : updated) {
        std::unique_ptr<CLabelHandle> handle;
        ASSERT_EQ(reopened.ReadLabel(key, handle, false), R::Success);
        EXPECT_TRUE(handle->Record().Author1.starts_with("Updated ")) << key;
    }
    LabelCounts counts;
    ASSERT_EQ(reopened.CountLabels(counts), R::Success);
    EXPECT_GE(counts.Total, static_cast<int32_t>(inserted.size()));
}
