#include "registry/AppSettings.h"

#include "RegistryFixture.h"

using namespace registry;

namespace {

class AppSettingsTest : public RegistryFixture {
protected:
    // The raw value below HKEY_LOCAL_MACHINE, read past AppSettings.
    std::vector<std::uint8_t> Raw(const std::string& keyPath, const std::string& name,
                                  std::uint32_t* type = nullptr) {
        HKEY key = NULL_HKEY;
        if (m_registry.OpenKey(HKEY_LOCAL_MACHINE, keyPath, KEY_READ, key) != ERROR_SUCCESS) {
            return {};
        }
        auto data = Query(key, name, type);
        m_registry.CloseKey(key);
        return data;
    }
    void PutRaw(const std::string& name, std::uint32_t type, std::vector<std::uint8_t> data) {
        const HKEY key = Create(General, HKEY_LOCAL_MACHINE);
        ASSERT_EQ(m_registry.SetValue(key, name, type, data.data(),
                                      static_cast<std::uint32_t>(data.size())),
                  ERROR_SUCCESS);
        m_registry.CloseKey(key);
    }

    static constexpr const char* General = "SOFTWARE\\BRENLO\\Labelwright\\General";
};

} // namespace

TEST_F(AppSettingsTest, KeysAreMadeBelowTheSettingsRoot) {
    AppSettings settings(m_registry);
    EXPECT_FALSE(settings.IsOpen());
    ASSERT_EQ(settings.OpenKey("Labelwright\\"), ERROR_SUCCESS);
    EXPECT_EQ(settings.KeyPath(), "SOFTWARE\\BRENLO\\Labelwright\\");
    ASSERT_TRUE(settings.OpenGeneralKey());
    EXPECT_EQ(settings.KeyPath(), General);
    ASSERT_TRUE(settings.OpenPrintKey());
    EXPECT_EQ(settings.KeyPath(), "SOFTWARE\\BRENLO\\Labelwright\\Print");
    EXPECT_EQ(m_registry.OpenHandleCount(), 1u); // each open closed the key before

    HKEY key = NULL_HKEY;
    EXPECT_EQ(m_registry.OpenKey(HKEY_LOCAL_MACHINE, "software\\brenlo\\LABELWRIGHT\\general",
                                 KEY_READ, key),
              ERROR_SUCCESS);
    m_registry.CloseKey(key);
}

TEST_F(AppSettingsTest, DestroyingTheObjectClosesItsKey) {
    {
        AppSettings settings(m_registry);
        ASSERT_TRUE(settings.OpenGeneralKey());
        EXPECT_EQ(m_registry.OpenHandleCount(), 1u);
    }
    EXPECT_EQ(m_registry.OpenHandleCount(), 0u);
}

TEST_F(AppSettingsTest, StringsAreStoredWithTheirTerminatingZero) {
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    ASSERT_EQ(settings.SetString("File", "/home/me/Label/Labels.lbl"), ERROR_SUCCESS);
    std::uint32_t type = 0;
    const std::string expected("/home/me/Label/Labels.lbl\0", 26);
    EXPECT_EQ(Raw(General, "File", &type),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(type, REG_SZ);

    std::string text = "left over";
    EXPECT_EQ(settings.GetString("FILE", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "/home/me/Label/Labels.lbl");
    ASSERT_EQ(settings.SetString("Empty", std::string()), ERROR_SUCCESS);
    EXPECT_EQ(settings.GetString("Empty", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "");

    text = "left over";
    EXPECT_EQ(settings.GetString("Missing", text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(text, "");
}

TEST_F(AppSettingsTest, GetStringTakesTheBytesUpToTheFirstZeroWhateverTheType) {
    PutRaw("two", REG_MULTI_SZ, {'a', 'b', 0, 'c', 0, 0});
    PutRaw("number", REG_DWORD, {'4', '2', 0, 7});
    PutRaw("unended", REG_SZ, {'x', 'y'});
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    const std::pair<const char*, const char*> cases[] = {
        {"two", "ab"}, {"number", "42"}, {"unended", "xy"}};
    for (const auto& [name, expected] : cases) {
        std::string text;
        EXPECT_EQ(settings.GetString(name, text), ERROR_SUCCESS) << name;
        EXPECT_EQ(text, expected) << name;
    }
}

TEST_F(AppSettingsTest, AMissingNameOrTextIsRefusedWithoutTouchingTheRegistry) {
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    const std::string before = ReadWholeFile(File("HKEY_LOCAL_MACHINE"));
    EXPECT_EQ(settings.SetString(nullptr, "text"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(settings.SetString("name", static_cast<const char*>(nullptr)),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadWholeFile(File("HKEY_LOCAL_MACHINE")), before);
}

TEST_F(AppSettingsTest, NumbersAreFourLittleEndianBytes) {
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    ASSERT_EQ(settings.SetNumber("Format", 0x01020304u), ERROR_SUCCESS);
    std::uint32_t type = 0;
    EXPECT_EQ(Raw(General, "Format", &type), (std::vector<std::uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(type, REG_DWORD);
    std::uint32_t number = 0;
    EXPECT_EQ(settings.GetNumber("Format", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 0x01020304u);
}

TEST_F(AppSettingsTest, GetNumberReadsFourBytesWhateverTheType) {
    PutRaw("text", REG_SZ, {'1', '2', 0});
    PutRaw("short", REG_BINARY, {0x7F});
    PutRaw("long", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    struct Case {
        const char* name;
        long status;
        std::uint32_t number;
    };
    const Case cases[] = {
        {"text", ERROR_SUCCESS, 0x3231},
        {"short", ERROR_SUCCESS, 0x7F},
        {"long", ERROR_MORE_DATA, 0},
        {"missing", ERROR_FILE_NOT_FOUND, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t number = 99;
        EXPECT_EQ(settings.GetNumber(c.name, number), c.status) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST_F(AppSettingsTest, StringResourceNumbersStandForValueNames) {
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    ASSERT_EQ(settings.SetNumber(180, 2), ERROR_SUCCESS);
    ASSERT_EQ(settings.SetString(61449, "x"), ERROR_SUCCESS);
    EXPECT_EQ(Raw(General, "Format"), (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(Raw(General, "RegWarnBeforeClose"), (std::vector<std::uint8_t>{'x', 0}));
    std::uint32_t number = 0;
    EXPECT_EQ(settings.GetNumber(180, number), ERROR_SUCCESS);
    EXPECT_EQ(number, 2u);
    std::string text;
    EXPECT_EQ(settings.GetString(61449, text), ERROR_SUCCESS);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(settings.SetNumber(12345, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(settings.GetString(12345, text), ERROR_INVALID_PARAMETER);
}

TEST_F(AppSettingsTest, WithoutAnOpenKeyEveryCallFails) {
    WriteWholeFile(File("HKEY_LOCAL_MACHINE"), "not a registry file\n");
    AppSettings settings(m_registry);
    EXPECT_EQ(settings.OpenKey("Labelwright\\General"), ERROR_REGISTRY_CORRUPT);
    EXPECT_FALSE(settings.OpenGeneralKey());
    EXPECT_FALSE(settings.IsOpen());
    std::string text = "x";
    std::uint32_t number = 5;
    EXPECT_EQ(settings.GetString("File", text), ERROR_INVALID_HANDLE);
    EXPECT_EQ(text, "");
    EXPECT_EQ(settings.GetNumber("Format", number), ERROR_INVALID_HANDLE);
    EXPECT_EQ(number, 0u);
    EXPECT_EQ(settings.SetNumber("Format", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ReadWholeFile(File("HKEY_LOCAL_MACHINE")), "not a registry file\n");
}
