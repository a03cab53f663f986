#pragma once

#include "regwarp/RegwarpPrompts.h"

#include "registry/Registry.h"

#include "../common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Answers the program's questions by script and remembers what was asked.
class ScriptedPrompts : public regwarp::RegwarpPrompts {
public:
    void ShowUsage(const std::string& text, const std::string& caption) override {
        asked.push_back("usage|" + caption + "|" + text);
    }
    bool ConfirmDelete(const std::string& text, const std::string& caption) override {
        asked.push_back("confirm|" + caption + "|" + text);
        return answerOk;
    }

    bool answerOk = false;
    std::vector<std::string> asked;
};

// A registry of its own for each test, with helpers to build key trees and to write a tree
// down as text for comparing.
class RegwarpFixture : public ::testing::Test {
protected:
    using HKEY = registry::HKEY;

    void Put(const std::string& path, const std::string& name, std::uint32_t type,
             std::vector<std::uint8_t> data, HKEY root = registry::HKEY_LOCAL_MACHINE) {
        HKEY key = registry::NULL_HKEY;
        ASSERT_EQ(m_registry.CreateKey(root, path, registry::KEY_ALL_ACCESS, key), 0) << path;
        ASSERT_EQ(m_registry.SetValue(key, name, type, data.data(),
                                      static_cast<std::uint32_t>(data.size())),
                  0);
        m_registry.CloseKey(key);
    }

    void MakeKey(const std::string& path, HKEY root = registry::HKEY_LOCAL_MACHINE) {
        HKEY key = registry::NULL_HKEY;
        ASSERT_EQ(m_registry.CreateKey(root, path, registry::KEY_ALL_ACCESS, key), 0) << path;
        m_registry.CloseKey(key);
    }

    bool Exists(const std::string& path, HKEY root = registry::HKEY_LOCAL_MACHINE) {
        HKEY key = registry::NULL_HKEY;
        if (m_registry.OpenKey(root, path, registry::KEY_READ, key) != 0) {
            return false;
        }
        m_registry.CloseKey(key);
        return true;
    }

    // Every key below `path` (relative names) with its values in enumeration order, one line
    // each; "(missing)" when the key does not open.
    std::string Dump(const std::string& path, HKEY root = registry::HKEY_LOCAL_MACHINE) {
        HKEY key = registry::NULL_HKEY;
        if (m_registry.OpenKey(root, path, registry::KEY_READ, key) != 0) {
            return "(missing)";
        }
        std::string out;
        DumpKey(key, ".", out);
        m_registry.CloseKey(key);
        return out;
    }

    TempDir m_dir;
    registry::Registry m_registry{m_dir.Path()};
    ScriptedPrompts m_prompts;

private:
    void DumpKey(HKEY key, const std::string& name, std::string& out) {
        out += "[" + name + "]\n";
        std::string valueName;
        std::uint32_t type = 0;
        std::uint8_t data[4096];
        std::uint32_t size = sizeof data;
        for (std::uint32_t i = 0; m_registry.EnumValue(key, i, valueName, &type, data, &size) == 0;
             ++i, size = sizeof data) {
            out += "\"" + valueName + "\" " + std::to_string(type) + ":";
            for (std::uint32_t b = 0; b < size; ++b) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", data[b]);
                out += hex;
            }
            out += "\n";
        }
        std::string sub;
        for (std::uint32_t i = 0; m_registry.EnumKey(key, i, sub) == 0; ++i) {
            HKEY child = registry::NULL_HKEY;
            ASSERT_EQ(m_registry.OpenKey(key, sub, registry::KEY_READ, child), 0);
            DumpKey(child, name + "\\" + sub, out);
            m_registry.CloseKey(child);
        }
    }
};
