#include "StoreFixture.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using R = StoreResult;

namespace {

// A second program on the same label file, talked to through its standard input and output.
class Peer {
public:
    Peer() {
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe(toChild), 0);
        EXPECT_EQ(pipe(fromChild), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        char* argv[] = {const_cast<char*>(STORE_PEER), nullptr};
        EXPECT_EQ(posix_spawn(&m_pid, STORE_PEER, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~Peer() {
        Kill();
        close(m_in);
        close(m_out);
    }
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next line the peer writes; empty when it wrote nothing for 30 seconds or ended.
    std::string ReadLine() {
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd p{m_out, POLLIN, 0};
            char chunk[4096];
            ssize_t n = 0;
            if (poll(&p, 1, 30000) <= 0 || (n = read(m_out, chunk, sizeof chunk)) <= 0) {
                return {};
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    std::string Ask(const std::string& line) {
        Send(line);
        return ReadLine();
    }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

private:
    pid_t m_pid = 0;
    int m_in = -1, m_out = -1;
    std::string m_buffer;
};

} // namespace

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
    EXPECT_EQ(file.ReadLabel(key, handle, true), R::Success);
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
