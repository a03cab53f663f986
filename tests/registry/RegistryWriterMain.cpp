// A second process for the registry tests.
//   registry_test_writer FOLDER values KEY PREFIX COUNT
//       sets PREFIX0 ... PREFIX<COUNT-1> (REG_DWORD i) in KEY below HKEY_CURRENT_USER;
//       exit status 0 when every call succeeded.
//   registry_test_writer FOLDER churn
//       rewrites the key "Churn" forever: "Generation" (REG_DWORD n) and "Blob", 256 KiB of
//       the byte n % 256, written in that order, each change a file replacement of its own.
#include "registry/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace registry;

namespace {

long SetNumber(Registry& registry, HKEY key, const std::string& name, std::uint32_t number) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
        static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
    return registry.SetValue(key, name, REG_DWORD, bytes, 4);
}

int WriteValues(Registry& registry, const std::string& keyPath, const std::string& prefix,
                int count) {
    HKEY key = NULL_HKEY;
    if (registry.CreateKey(HKEY_CURRENT_USER, keyPath, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) {
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        if (SetNumber(registry, key, prefix + std::to_string(i), static_cast<std::uint32_t>(i))) {
            return 1;
        }
    }
    return registry.CloseKey(key) == ERROR_SUCCESS ? 0 : 1;
}

int Churn(Registry& registry) {
    HKEY key = NULL_HKEY;
    if (registry.CreateKey(HKEY_CURRENT_USER, "Churn", KEY_ALL_ACCESS, key) != ERROR_SUCCESS) {
        return 1;
    }
    for (std::uint32_t n = 0;; ++n) {
        const std::vector<std::uint8_t> blob(256 * 1024, static_cast<std::uint8_t>(n));
        if (SetNumber(registry, key, "Generation", n) != ERROR_SUCCESS ||
            registry.SetValue(key, "Blob", REG_BINARY, blob.data(),
                              static_cast<std::uint32_t>(blob.size())) != ERROR_SUCCESS) {
            return 1;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (argc == 6 && args[2] == "values") {
        Registry registry(args[1]);
        return WriteValues(registry, args[3], args[4], std::atoi(argv[5]));
    }
    if (argc == 3 && args[2] == "churn") {
        Registry registry(args[1]);
        return Churn(registry);
    }
    std::fprintf(stderr, "usage: %s FOLDER values KEY PREFIX COUNT | FOLDER churn\n", argv[0]);
    return 2;
}
