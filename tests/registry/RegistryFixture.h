#pragma once

#include "registry/Registry.h"

#include "../common/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A registry of its own in a fresh folder for every test.
class RegistryFixture : public ::testing::Test {
protected:
    registry::HKEY Create(const std::string& path,
                          registry::HKEY root = registry::HKEY_CURRENT_USER) {
        registry::HKEY key = registry::NULL_HKEY;
        EXPECT_EQ(m_registry.CreateKey(root, path, registry::KEY_ALL_ACCESS, key), 0) << path;
        return key;
    }

    long SetText(registry::HKEY key, const std::string& name, const std::string& text) {
        return m_registry.SetValue(key, name, registry::REG_SZ,
                                   reinterpret_cast<const std::uint8_t*>(text.c_str()),
                                   static_cast<std::uint32_t>(text.size() + 1));
    }

    // The value's bytes, or an empty vector with `status` set when it cannot be read.
    std::vector<std::uint8_t> Query(registry::HKEY key, const std::string& name,
                                    std::uint32_t* type = nullptr, long* status = nullptr) {
        std::uint32_t size = 0;
        long rc = m_registry.QueryValue(key, name, type, nullptr, &size);
        std::vector<std::uint8_t> data(size);
        if (rc == 0) {
            rc = m_registry.QueryValue(key, name, type, data.data(), &size);
        }
        if (status != nullptr) {
            *status = rc;
        }
        return rc == 0 ? data : std::vector<std::uint8_t>();
    }

    std::string File(const std::string& root) const { return m_dir.File(root + ".reg"); }

    TempDir m_dir;
    registry::Registry m_registry{m_dir.Path()};
};
