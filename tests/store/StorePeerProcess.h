#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The user id a second user's program runs as in the tests (nobody).
inline constexpr int kOtherUser = 65534;

// Whether the tests may start programs as another user (they run as root).
inline bool CanActAsOtherUser() {
    return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0;
}

// A copy of the peer program in `folder` that the other user can start, wherever the build
// lies (a build below a private home folder is out of that user's reach).
inline std::string PeerProgramFor(const std::string& folder) {
    const std::string copy = folder + "/store_peer";
    std::filesystem::copy_file(STORE_PEER, copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(
        copy, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
    return copy;
}

namespace {

// A second program on the same label file, talked to through its standard input and output.
class Peer {
public:
    // A program of this user, or with `otherUser` one of user nobody (see CanActAsOtherUser),
    // started from `program`.
    explicit Peer(bool otherUser = false, const std::string& program = STORE_PEER) {
        int toChild[2], fromChild[2];
        EXPECT_EQ(pipe(toChild), 0);
        EXPECT_EQ(pipe(fromChild), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::vector<std::string> args;
        if (otherUser) {
            const std::string id = std::to_string(kOtherUser);
            args = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
        }
        args.push_back(program);
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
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
