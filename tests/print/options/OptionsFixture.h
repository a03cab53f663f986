#pragma once

#include "../../common/TempDir.h"

#include "registry/AppSettings.h"
#include "registry/Registry.h"
#include "registry/SettingsCatalogue.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(" | ").toStdString() << ']';
}

// A registry of its own for each test, reached the way the program reaches it: through the
// folder the environment names.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("TAGDESK_REGISTRY", dir.File("registry").c_str(), 1); }
    void TearDown() override { unsetenv("TAGDESK_REGISTRY"); }

    static void StoreText(registry::Setting setting, const std::string& text) {
        registry::SettingsCatalogue::WriteText(setting, text);
    }
    static void StoreNumber(registry::Setting setting, std::uint32_t number) {
        registry::SettingsCatalogue::WriteNumber(setting, number);
    }
    // The names of the print key's values in the order they were first stored.
    static std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        registry::Registry& store = registry::Registry::Default();
        registry::HKEY key = registry::NULL_HKEY;
        const std::string path = std::string(registry::AppSettings::Root) + "Labelwright\\Print";
        if (store.OpenKey(registry::HKEY_LOCAL_MACHINE, path, registry::KEY_READ, key) != 0) {
            return names;
        }
        std::string name;
        for (std::uint32_t i = 0;
             store.EnumValue(key, i, name, nullptr, nullptr, nullptr) == 0; ++i) {
            names.push_back(name);
        }
        store.CloseKey(key);
        return names;
    }

    TempDir dir;
};
