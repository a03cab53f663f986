#include "YazIconv.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

std::optional<fs::path> YazIconv::Find() {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    for (size_t start = 0; start < folders.size();) {
        size_t end = folders.find(':', start);
        end = end == std::string::npos ? folders.size() : end;
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / "yaz-iconv";
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> YazIconv::ReadOne(const std::string& stored,
                                             const fs::path& file) const {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << stored;
    const std::string command =
        "'" + m_program.string() + "' -f marc8 -t utf8 '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
}

std::vector<std::optional<std::string>>
YazIconv::Read(const std::vector<std::string>& stored) const {
    std::vector<std::optional<std::string>> results(stored.size());
    std::atomic<size_t> next = 0;
    auto work = [&] {
        char name[] = "/tmp/ala-yaz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) {
            return;
        }
        close(fd);
        for (size_t i; (i = next++) < stored.size();) {
            results[i] = ReadOne(stored[i], name);
        }
        fs::remove(name);
    };
    std::vector<std::jthread> workers;
    for (unsigned n = std::max(4u, std::thread::hardware_concurrency()); n > 0; --n) {
        workers.emplace_back(work);
    }
    workers.clear();
    return results;
}
