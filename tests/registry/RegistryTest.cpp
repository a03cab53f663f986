#include "registry/Registry.h"
#include "registry/PosixFileAccess.h"

#include "RegistryFixture.h"

#include <filesystem>

using namespace registry;

namespace {

std::vector<std::string> SubkeyNames(Registry& registry, HKEY key) {
    std::vector<std::string> names;
    std::string name;
    std::uint32_t index = 0;
    long status;
    while ((status = registry.EnumKey(key, index++, name)) == ERROR_SUCCESS) {
        names.push_back(name);
    }
    EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
    return names;
}

std::vector<std::string> ValueNames(Registry& registry, HKEY key) {
    std::vector<std::string> names;
    std::string name;
    std::uint32_t index = 0;
    long status;
    while ((status = registry.EnumValue(key, index++, name, nullptr, nullptr, nullptr)) == 0) {
        names.push_back(name);
    }
    EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
    return names;
}

} // namespace

using RegistryTest = RegistryFixture;

TEST_F(RegistryTest, CreateMakesMissingKeysOnTheWayAndTellsWhatItDid) {
    HKEY key = NULL_HKEY;
    std::uint32_t disposition = 0;
    ASSERT_EQ(m_registry.CreateKey(HKEY_CURRENT_USER, "A\\B\\C", KEY_ALL_ACCESS, key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(m_registry.CloseKey(key), ERROR_SUCCESS);

    ASSERT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, "A\\B", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(m_registry, key), std::vector<std::string>{"C"});
    HKEY again = NULL_HKEY;
    ASSERT_EQ(m_registry.CreateKey(key, "C", KEY_READ, again, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    m_registry.CloseKey(again);
    m_registry.CloseKey(key);

    EXPECT_TRUE(std::filesystem::exists(File("HKEY_CURRENT_USER")));
    EXPECT_FALSE(std::filesystem::exists(File("HKEY_LOCAL_MACHINE")));
    EXPECT_EQ(m_registry.OpenHandleCount(), 0u);
}

TEST_F(RegistryTest, OpeningAMissingKeyFailsWithoutMakingIt) {
    HKEY key = HKEY{12345};
    EXPECT_EQ(m_registry.OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", KEY_READ, key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, NULL_HKEY);
    EXPECT_FALSE(std::filesystem::exists(File("HKEY_LOCAL_MACHINE")));
    // The root itself always opens.
    ASSERT_EQ(m_registry.OpenKey(HKEY_LOCAL_MACHINE, "", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(m_registry, key), std::vector<std::string>{});
    m_registry.CloseKey(key);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheCaseTheyWereMadeWith) {
    m_registry.CloseKey(Create("Software\\MyApp"));
    HKEY key = NULL_HKEY;
    ASSERT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\myapp", KEY_ALL_ACCESS, key), 0);
    EXPECT_EQ(SubkeyNames(m_registry, HKEY_CURRENT_USER), std::vector<std::string>{"Software"});

    ASSERT_EQ(SetText(key, "Name", "first"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "NAME", "second"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(m_registry, key), std::vector<std::string>{"Name"});
    EXPECT_EQ(Query(key, "name"), (std::vector<std::uint8_t>{'s', 'e', 'c', 'o', 'n', 'd', 0}));
    m_registry.CloseKey(key);
}

TEST_F(RegistryTest, SubkeysListInNameOrderAndValuesInTheOrderTheyWereSet) {
    const HKEY key = Create("K");
    for (const char* name : {"b", "A", "c", "B2"}) {
        m_registry.CloseKey(Create(std::string("K\\") + name));
    }
    for (const char* name : {"z", "", "a"}) {
        ASSERT_EQ(SetText(key, name, "x"), ERROR_SUCCESS);
    }
    ASSERT_EQ(SetText(key, "z", "changed"), ERROR_SUCCESS); // keeps its place

    EXPECT_EQ(SubkeyNames(m_registry, key), (std::vector<std::string>{"A", "b", "B2", "c"}));
    EXPECT_EQ(ValueNames(m_registry, key), (std::vector<std::string>{"z", "", "a"}));
    m_registry.CloseKey(key);
}

TEST_F(RegistryTest, QueryTellsSizesAndRefusesBuffersThatAreTooSmall) {
    const HKEY key = Create("K");
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(m_registry.SetValue(key, "v", REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(m_registry.QueryValue(key, "v", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 5u);

    std::uint8_t buffer[8] = {};
    size = 4;
    EXPECT_EQ(m_registry.QueryValue(key, "v", nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    size = sizeof buffer;
    EXPECT_EQ(m_registry.QueryValue(key, "v", nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 5),
              std::vector<std::uint8_t>(bytes, bytes + 5));

    EXPECT_EQ(m_registry.QueryValue(key, "v", nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_registry.QueryValue(key, "missing", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    std::string name;
    EXPECT_EQ(m_registry.EnumValue(key, 1, name, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    m_registry.CloseKey(key);
}

TEST_F(RegistryTest, EveryTypeAndEveryByteSurvivesOnDisk) {
    const HKEY key = Create("Types");
    std::vector<std::uint8_t> everyByte;
    for (int b = 255; b >= 0; --b) {
        everyByte.push_back(static_cast<std::uint8_t>(b));
    }
    const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> values = {
        {REG_SZ, {'a', 0, 'b'}},
        {REG_SZ, {0xC3, 0xA9, 0}},
        {REG_DWORD, {1, 2, 3, 4}},
        {REG_DWORD, {}},
        {REG_BINARY, everyByte},
        {REG_MULTI_SZ, {'x', 0, 0}},
        {REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}},
        {0x12345678u, {0}},
    };
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& [type, data] = values[i];
        ASSERT_EQ(m_registry.SetValue(key, "v" + std::to_string(i), type, data.data(),
                                      static_cast<std::uint32_t>(data.size())),
                  ERROR_SUCCESS);
    }
    m_registry.CloseKey(key);

    Registry other(m_dir.Path()); // nothing shared but the files
    HKEY reopened = NULL_HKEY;
    ASSERT_EQ(other.OpenKey(HKEY_CURRENT_USER, "types", KEY_READ, reopened), ERROR_SUCCESS);
    for (size_t i = 0; i < values.size(); ++i) {
        std::uint32_t type = 0;
        std::uint32_t size = 1024;
        std::vector<std::uint8_t> data(size);
        ASSERT_EQ(other.QueryValue(reopened, "V" + std::to_string(i), &type, data.data(), &size),
                  ERROR_SUCCESS);
        data.resize(size);
        EXPECT_EQ(type, values[i].first) << i;
        EXPECT_EQ(data, values[i].second) << i;
    }
    other.CloseKey(reopened);
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
    const HKEY key = Create("A\\B");
    ASSERT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
    EXPECT_EQ(m_registry.DeleteValue(key, "V"), ERROR_SUCCESS);
    EXPECT_EQ(m_registry.DeleteValue(key, "v"), ERROR_FILE_NOT_FOUND);
    m_registry.CloseKey(key);

    // As on the NT family, a key with subkeys stays.
    EXPECT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, "A"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, "A\\Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, "a\\b"), ERROR_SUCCESS);
    EXPECT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, "A"), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(m_registry, HKEY_CURRENT_USER), std::vector<std::string>{});
    EXPECT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, AHandleToADeletedKeyReportsIt) {
    const HKEY key = Create("Gone");
    ASSERT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, "Gone"), ERROR_SUCCESS);
    std::string name;
    HKEY sub = NULL_HKEY;
    EXPECT_EQ(SetText(key, "v", "x"), ERROR_KEY_DELETED);
    EXPECT_EQ(m_registry.EnumKey(key, 0, name), ERROR_KEY_DELETED);
    EXPECT_EQ(m_registry.CreateKey(key, "Sub", KEY_READ, sub), ERROR_KEY_DELETED);
    EXPECT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, "Gone", KEY_READ, sub), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(m_registry.CloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, HandlesAreCheckedForValidityAndAccess) {
    m_registry.CloseKey(Create("K"));
    HKEY reader = NULL_HKEY;
    HKEY writer = NULL_HKEY;
    ASSERT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, "K", KEY_READ, reader), ERROR_SUCCESS);
    ASSERT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, "K", KEY_SET_VALUE, writer), ERROR_SUCCESS);
    std::string name;
    HKEY sub = NULL_HKEY;

    EXPECT_EQ(SetText(reader, "v", "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_registry.CreateKey(reader, "New", KEY_READ, sub), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetText(writer, "v", "x"), ERROR_SUCCESS);
    EXPECT_EQ(m_registry.QueryValue(writer, "v", nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(m_registry.EnumKey(writer, 0, name), ERROR_ACCESS_DENIED);

    m_registry.CloseKey(reader);
    EXPECT_EQ(m_registry.CloseKey(reader), ERROR_INVALID_HANDLE);
    EXPECT_EQ(m_registry.QueryValue(reader, "v", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(m_registry.OpenKey(NULL_HKEY, "K", KEY_READ, sub), ERROR_INVALID_HANDLE);
    m_registry.CloseKey(writer);
}

TEST_F(RegistryTest, NamesTheFilesCannotHoldAreRefused) {
    const HKEY key = Create("K");
    HKEY sub = NULL_HKEY;
    EXPECT_EQ(SetText(key, "two\nlines", "x"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_registry.SetValue(key, "v", REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_registry.CreateKey(key, "a\\\\b", KEY_READ, sub), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_registry.CreateKey(key, "\x01", KEY_READ, sub), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(m_registry.OpenKey(key, "\\x", KEY_READ, sub), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SubkeyNames(m_registry, key), std::vector<std::string>{});
    m_registry.CloseKey(key);
}

TEST_F(RegistryTest, ABrokenFileIsReportedAndNeverOverwritten) {
    const std::string broken = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n"
                               "\"cut off in the midd";
    WriteWholeFile(File("HKEY_CURRENT_USER"), broken);
    HKEY key = NULL_HKEY;
    EXPECT_EQ(m_registry.OpenKey(HKEY_CURRENT_USER, "A", KEY_READ, key), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(m_registry.CreateKey(HKEY_CURRENT_USER, "B", KEY_ALL_ACCESS, key),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, "v", "x"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(m_registry.DeleteKey(HKEY_CURRENT_USER, "A"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(ReadWholeFile(File("HKEY_CURRENT_USER")), broken);

    // An empty file is as broken as any other: it is not an empty registry.
    WriteWholeFile(File("HKEY_USERS"), "");
    EXPECT_EQ(SetText(HKEY_USERS, "v", "x"), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(ReadWholeFile(File("HKEY_USERS")), "");

    // Other roots are files of their own.
    m_registry.CloseKey(Create("Fine", HKEY_LOCAL_MACHINE));
}

namespace {

// The machine's file operations, with one step made to fail on request.
class FaultyFiles : public PosixFileAccess {
public:
    enum class Step { None, Write, Rename, Lock };
    Step failing = Step::None;

    long WriteFile(const std::string& path, const std::string& bytes) override {
        if (failing == Step::Write) {
            // a full disk: part of the text got there
            PosixFileAccess::WriteFile(path, bytes.substr(0, bytes.size() / 2));
            return ERROR_DISK_FULL;
        }
        return PosixFileAccess::WriteFile(path, bytes);
    }
    long Rename(const std::string& from, const std::string& to) override {
        return failing == Step::Rename ? ERROR_REGISTRY_IO_FAILED
                                       : PosixFileAccess::Rename(from, to);
    }
    long Lock(const std::string& path, std::unique_ptr<LockHolder>& lock) override {
        return failing == Step::Lock ? ERROR_ACCESS_DENIED : PosixFileAccess::Lock(path, lock);
    }
};

} // namespace

TEST_F(RegistryTest, AFailedWriteLeavesTheFileAsItWas) {
    auto files = std::make_shared<FaultyFiles>();
    Registry registry(m_dir.Path(), files);
    HKEY key = NULL_HKEY;
    ASSERT_EQ(registry.CreateKey(HKEY_CURRENT_USER, "K", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    const std::uint8_t old[] = {1};
    ASSERT_EQ(registry.SetValue(key, "v", REG_BINARY, old, 1), ERROR_SUCCESS);
    const std::string before = ReadWholeFile(File("HKEY_CURRENT_USER"));

    const std::pair<FaultyFiles::Step, long> faults[] = {
        {FaultyFiles::Step::Write, ERROR_DISK_FULL},
        {FaultyFiles::Step::Rename, ERROR_REGISTRY_IO_FAILED},
        {FaultyFiles::Step::Lock, ERROR_ACCESS_DENIED},
    };
    for (const auto& [step, status] : faults) {
        files->failing = step;
        const std::uint8_t changed[] = {2};
        EXPECT_EQ(registry.SetValue(key, "v", REG_BINARY, changed, 1), status);
        EXPECT_EQ(ReadWholeFile(File("HKEY_CURRENT_USER")), before);
        EXPECT_FALSE(std::filesystem::exists(File("HKEY_CURRENT_USER") + ".new"));
        files->failing = FaultyFiles::Step::None;
        std::uint8_t read = 0;
        std::uint32_t size = 1;
        EXPECT_EQ(registry.QueryValue(key, "v", nullptr, &read, &size), ERROR_SUCCESS);
        EXPECT_EQ(read, 1);
    }
    registry.CloseKey(key);
}

TEST_F(RegistryTest, TheFolderIsMadeOnTheFirstChangeOnly) {
    const std::string folder = m_dir.File("not/yet/there");
    Registry registry(folder);
    HKEY key = NULL_HKEY;
    EXPECT_EQ(registry.OpenKey(HKEY_CLASSES_ROOT, "x", KEY_READ, key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(folder));
    ASSERT_EQ(registry.CreateKey(HKEY_CLASSES_ROOT, ".lbl", KEY_READ, key), ERROR_SUCCESS);
    registry.CloseKey(key);
    EXPECT_TRUE(std::filesystem::exists(folder + "/HKEY_CLASSES_ROOT.reg"));
}

TEST_F(RegistryTest, EveryRootHasAFileNamedAfterIt) {
    const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,     HKEY_LOCAL_MACHINE,
                          HKEY_USERS,        HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG,
                          HKEY_DYN_DATA};
    for (HKEY root : roots) {
        ASSERT_EQ(SetText(root, "", "x"), ERROR_SUCCESS);
    }
    for (const char* name :
         {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
          "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"}) {
        const std::string text = ReadWholeFile(File(name));
        EXPECT_NE(text.find(std::string("\n[") + name + "]\n@=\"x\"\n"), std::string::npos)
            << name << "\n"
            << text;
    }
}
