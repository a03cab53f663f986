#include "RegistryFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace registry {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
    std::string home = Variable("HOME");
    if (!home.empty()) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->pw_dir;
    }
    return {};
}

} // namespace

std::string RegistryFolder::FromEnvironment() {
    const std::string named = Variable("TAGDESK_REGISTRY");
    if (!named.empty()) {
        return named;
    }
    std::string config = Variable("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') { // relative values are to be ignored
        const std::string home = HomeFolder();
        if (home.empty()) {
            return {};
        }
        config = home + "/.config";
    }
    return config + "/tagdesk/registry";
}

} // namespace registry
