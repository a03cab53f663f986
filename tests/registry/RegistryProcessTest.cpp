#include "registry/Registry.h"

#include "../common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace registry;

namespace {

pid_t StartWriter(std::vector<std::string> args) {
    args.insert(args.begin(), REGISTRY_TEST_WRITER);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, REGISTRY_TEST_WRITER, nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// The exit status, or -1 for a process that did not exit by itself.
int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::uint32_t Number(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() != 4 ? 0xFFFFFFFFu
                             : bytes[0] | bytes[1] << 8 | bytes[2] << 16 | unsigned(bytes[3]) << 24;
}

std::vector<std::uint8_t> Query(Registry& registry, HKEY key, const std::string& name) {
    std::uint32_t size = 0;
    if (registry.QueryValue(key, name, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    std::vector<std::uint8_t> data(size);
    EXPECT_EQ(registry.QueryValue(key, name, nullptr, data.data(), &size), ERROR_SUCCESS);
    return data;
}

} // namespace

TEST(RegistryProcessTest, ProcessesWritingAtOnceAllKeepTheirValues) {
    TempDir dir;
    constexpr int Writers = 4;
    constexpr int Count = 30;
    std::vector<pid_t> pids;
    for (int w = 0; w < Writers; ++w) {
        pids.push_back(StartWriter({dir.Path(), "values", "Shared\\Key",
                                    "w" + std::to_string(w) + "_", std::to_string(Count)}));
    }
    pids.push_back(StartWriter({dir.Path(), "values", "Shared\\Other", "o", "10"}));
    for (pid_t pid : pids) {
        EXPECT_EQ(WaitFor(pid), 0);
    }

    Registry registry(dir.Path());
    HKEY key = NULL_HKEY;
    ASSERT_EQ(registry.OpenKey(HKEY_CURRENT_USER, "Shared\\Key", KEY_READ, key), ERROR_SUCCESS);
    for (int w = 0; w < Writers; ++w) {
        for (int i = 0; i < Count; ++i) {
            const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
            EXPECT_EQ(Number(Query(registry, key, name)), std::uint32_t(i)) << name;
        }
    }
    std::string name;
    EXPECT_EQ(registry.EnumValue(key, Writers * Count, name, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    registry.CloseKey(key);
    ASSERT_EQ(registry.OpenKey(HKEY_CURRENT_USER, "Shared\\Other", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(Number(Query(registry, key, "o9")), 9u);
    registry.CloseKey(key);
}

TEST(RegistryProcessTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    std::mt19937 random(20260315);
    for (int round = 0; round < 8; ++round) {
        TempDir dir;
        const std::string file = dir.File("HKEY_CURRENT_USER.reg");
        const pid_t pid = StartWriter({dir.Path(), "churn"});
        // Once a blob is in, every later write replaces a large file: kill during one of them.
        std::error_code noFile;
        while (std::filesystem::file_size(file, noFile) < 256 * 1024 || noFile) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the writer stopped by itself";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(WaitFor(pid), -1) << "the writer stopped by itself";

        Registry registry(dir.Path());
        HKEY key = NULL_HKEY;
        ASSERT_EQ(registry.OpenKey(HKEY_CURRENT_USER, "Churn", KEY_READ, key), ERROR_SUCCESS)
            << ReadWholeFile(file).substr(0, 300);
        const std::uint32_t generation = Number(Query(registry, key, "Generation"));
        const std::vector<std::uint8_t> blob = Query(registry, key, "Blob");
        registry.CloseKey(key);
        if (blob.empty()) { // killed before the first blob was in
            EXPECT_TRUE(generation == 0 || generation == 0xFFFFFFFFu) << generation;
            continue;
        }
        ASSERT_EQ(blob.size(), 256u * 1024) << "round " << round;
        const std::uint8_t first = blob[0];
        EXPECT_TRUE(first == std::uint8_t(generation) || first == std::uint8_t(generation - 1));
        EXPECT_EQ(std::count(blob.begin(), blob.end(), first), std::ptrdiff_t(blob.size()));

        // The killed writer's lock went with it.
        EXPECT_EQ(WaitFor(StartWriter({dir.Path(), "values", "After", "a", "2"})), 0);
    }
}
