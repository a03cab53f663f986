#include "registry/RegistryFolder.h"
#include "registry/Registry.h"

#include "../common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace registry;

namespace {

// Sets (or, with nullptr, removes) an environment variable for the length of one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(RegistryFolderTest, TheVariableNamesTheFolderElseTheUsersConfigurationFolder) {
    TempDir dir;
    const std::string config = dir.File("config");
    {
        ScopedVariable named("TAGDESK_REGISTRY", dir.File("named").c_str());
        ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(RegistryFolder::FromEnvironment(), dir.File("named"));
    }
    {
        ScopedVariable named("TAGDESK_REGISTRY", "");
        ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
        EXPECT_EQ(RegistryFolder::FromEnvironment(), config + "/tagdesk/registry");
    }
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "relative/path"}) {
        ScopedVariable named("TAGDESK_REGISTRY", nullptr);
        ScopedVariable xdg("XDG_CONFIG_HOME", xdgValue);
        ScopedVariable home("HOME", dir.Path().c_str());
        EXPECT_EQ(RegistryFolder::FromEnvironment(), dir.Path() + "/.config/tagdesk/registry");
    }
}

TEST(RegistryFolderTest, AStoreWithoutAFolderOfItsOwnFollowsTheVariable) {
    TempDir first;
    TempDir second;
    Registry registry;
    HKEY key = NULL_HKEY;
    {
        ScopedVariable named("TAGDESK_REGISTRY", first.Path().c_str());
        ASSERT_EQ(registry.CreateKey(HKEY_LOCAL_MACHINE, "One", KEY_READ, key), ERROR_SUCCESS);
        registry.CloseKey(key);
    }
    {
        ScopedVariable named("TAGDESK_REGISTRY", second.Path().c_str());
        EXPECT_EQ(registry.OpenKey(HKEY_LOCAL_MACHINE, "One", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_TRUE(std::filesystem::exists(first.File("HKEY_LOCAL_MACHINE.reg")));
    EXPECT_FALSE(std::filesystem::exists(second.File("HKEY_LOCAL_MACHINE.reg")));
}
