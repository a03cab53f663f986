// Runs the Regwarp executable itself, as a script would, without a display.
#include "registry/Registry.h"

#include "../common/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace registry;

namespace {

struct Outcome {
    int exitStatus = -1;
    std::string errorOutput;
};

class RegwarpProgramTest : public ::testing::Test {
protected:
    // Runs the program with `args`, standard input from /dev/null, standard error caught.
    Outcome Run(std::vector<std::string> args) {
        args.insert(args.begin(), REGWARP_PROGRAM);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = Environment();
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        const std::string errors = m_dir.File("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        Outcome outcome;
        const int rc =
            posix_spawn(&pid, REGWARP_PROGRAM, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        int status = 0;
        while (rc == 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.errorOutput = ReadWholeFile(errors);
        return outcome;
    }

    // This process's environment without a display, with the registry in the test's folder.
    std::vector<std::string> Environment() const {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
                name != "TAGDESK_REGISTRY") {
                env.push_back(text);
            }
        }
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("TAGDESK_REGISTRY=" + m_dir.Path());
        return env;
    }

    bool Exists(const std::string& path) {
        Registry registry(m_dir.Path());
        HKEY key = NULL_HKEY;
        if (registry.OpenKey(HKEY_LOCAL_MACHINE, path, KEY_READ, key) != ERROR_SUCCESS) {
            return false;
        }
        registry.CloseKey(key);
        return true;
    }

    void MakeKey(const std::string& path) {
        Registry registry(m_dir.Path());
        HKEY key = NULL_HKEY;
        ASSERT_EQ(registry.CreateKey(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS, key), 0);
        ASSERT_EQ(registry.SetValue(key, "v", REG_DWORD,
                                    reinterpret_cast<const std::uint8_t*>("\1\0\0\0"), 4),
                  0);
        registry.CloseKey(key);
    }

    TempDir m_dir;
};

} // namespace

TEST_F(RegwarpProgramTest, WithoutADisplayTheUsageGoesToStandardError) {
    const Outcome outcome = Run({});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_NE(outcome.errorOutput.find("Regwarp Version 1.20\nInput Keys Not Specified!\n"
                                       "    USAGE: Regwarp -s:<source key> -t:<target key>"),
              std::string::npos)
        << outcome.errorOutput;
}

TEST_F(RegwarpProgramTest, TheExitStatusTellsWhetherTheCopyWorked) {
    MakeKey("Software\\My App\\Sub");
    const Outcome copied = Run({"-s:Software\\My App", "-t:Software\\Copy"});
    EXPECT_EQ(copied.exitStatus, 0);
    EXPECT_EQ(copied.errorOutput, "");
    EXPECT_TRUE(Exists("Software\\Copy\\Sub"));

    EXPECT_EQ(Run({"-s:Software\\Missing", "-t:Software\\Copy2"}).exitStatus, 1);
}

TEST_F(RegwarpProgramTest, WithoutATerminalADeleteIsCancelled) {
    MakeKey("Software\\Doomed");
    const Outcome asked = Run({"-s:Software\\Doomed", "-d"});
    EXPECT_EQ(asked.exitStatus, 0);
    EXPECT_NE(asked.errorOutput.find("Warning! Specified key will be deleted! Continue?"),
              std::string::npos);
    EXPECT_TRUE(Exists("Software\\Doomed"));

    EXPECT_EQ(Run({"-s:Software\\Doomed", "-d", "-nc"}).exitStatus, 0);
    EXPECT_FALSE(Exists("Software\\Doomed"));
}
