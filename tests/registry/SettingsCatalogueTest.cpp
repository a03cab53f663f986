#include "registry/SettingsCatalogue.h"
#include "registry/AppSettings.h"
#include "registry/SettingNames.h"

#include "RegistryFixture.h"

using namespace registry;

using SettingsCatalogueTest = RegistryFixture;

TEST_F(SettingsCatalogueTest, MissingValuesGiveTheirDefaults) {
    const std::pair<Setting, std::uint32_t> numbers[] = {
        {Setting::Format, 0},
        {Setting::MirrorEdits, 1},
        {Setting::Column1, 27},
        {Setting::Column2, 27},
        {Setting::Column3, 27},
        {Setting::Column4, 7},
        {Setting::Column5, 5},
        {Setting::Column6, 6},
        {Setting::Order, 0},
        {Setting::RegWarnBeforeClose, 1},
        {Setting::Bold, 0},
        {Setting::Continuous, 1},
        {Setting::Unit, 0},
        {Setting::OutputToFile, 0},
        {Setting::PromptForOptions, 0},
    };
    for (const auto& [setting, expected] : numbers) {
        EXPECT_EQ(SettingsCatalogue::ReadNumber(setting, m_registry), expected)
            << SettingsCatalogue::Definition(setting).name;
    }
    const std::pair<Setting, const char*> texts[] = {
        {Setting::PrintOrder, "Date/time added"},
        {Setting::Font, "ALA BT Courier"},
        {Setting::LabelFontSize, "12"},
        {Setting::Top, "0.0"},
        {Setting::Left, "0.0"},
        {Setting::PrintFile, "Labels.txt"},
        {Setting::ImportFile, ""},
        {Setting::RichEditLibrary, "RICHED20.DLL"},
        {Setting::File, "/data/Label/Labels.lbl"},
        {Setting::CopyMoveDir, "/data/Label/Labels.lbl"},
    };
    for (const auto& [setting, expected] : texts) {
        // The caller's default counts only where the catalogue has none of its own.
        EXPECT_EQ(SettingsCatalogue::ReadText(setting, "/data/Label/Labels.lbl", m_registry),
                  expected)
            << SettingsCatalogue::Definition(setting).name;
    }
    std::string text = "x";
    EXPECT_FALSE(SettingsCatalogue::TryReadText(Setting::WinPosition, text, m_registry));
    EXPECT_EQ(text, "");
}

TEST_F(SettingsCatalogueTest, ValuesGoToTheirOwnKeyNameAndType) {
    SettingsCatalogue::WriteNumber(Setting::Column4, 9, m_registry);
    SettingsCatalogue::WriteText(Setting::File, "/general.lbl", m_registry);
    SettingsCatalogue::WriteText(Setting::PrintFile, "/print.txt", m_registry);
    SettingsCatalogue::WriteText(Setting::WinPosition, "0 1 10 20 630 470", m_registry);

    AppSettings settings(m_registry);
    std::uint32_t number = 0;
    std::string text;
    ASSERT_TRUE(settings.OpenGeneralKey());
    EXPECT_EQ(settings.GetNumber("Column4", number), ERROR_SUCCESS);
    EXPECT_EQ(number, 9u);
    EXPECT_EQ(settings.GetString("File", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "/general.lbl");
    ASSERT_TRUE(settings.OpenPrintKey());
    EXPECT_EQ(settings.GetString("File", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "/print.txt");
    ASSERT_EQ(settings.OpenKey("Labelwright\\"), ERROR_SUCCESS);
    EXPECT_EQ(settings.GetString("WinPosition", text), ERROR_SUCCESS);
    EXPECT_EQ(text, "0 1 10 20 630 470");

    EXPECT_EQ(SettingsCatalogue::ReadNumber(Setting::Column4, m_registry), 9u);
    EXPECT_EQ(SettingsCatalogue::ReadText(Setting::PrintFile, {}, m_registry), "/print.txt");
}

TEST_F(SettingsCatalogueTest, StoredValuesOutOfRangeGiveTheDefault) {
    struct Case {
        Setting setting;
        std::uint32_t stored;
        std::uint32_t read;
    };
    const Case cases[] = {
        {Setting::Format, 7, 0},         {Setting::Format, 3, 3},      {Setting::Continuous, 5, 1},
        {Setting::Continuous, 0, 0},     {Setting::Unit, 2, 0},        {Setting::Unit, 1, 1},
        {Setting::Unit, 0xFFFFFFFFu, 0}, {Setting::Column1, 500, 500},
    };
    for (const Case& c : cases) {
        SettingsCatalogue::WriteNumber(c.setting, c.stored, m_registry);
        EXPECT_EQ(SettingsCatalogue::ReadNumber(c.setting, m_registry), c.read)
            << SettingsCatalogue::Definition(c.setting).name << " " << c.stored;
    }
    const std::pair<const char*, const char*> orders[] = {
        {"Copies", "Date/time added"}, {"Spine", "Spine"}, {"title 1", "Date/time added"}};
    for (const auto& [stored, read] : orders) {
        SettingsCatalogue::WriteText(Setting::PrintOrder, stored, m_registry);
        EXPECT_EQ(SettingsCatalogue::ReadText(Setting::PrintOrder, {}, m_registry), read);
    }
}

TEST_F(SettingsCatalogueTest, AValueThatCannotBeReadGivesTheDefault) {
    AppSettings settings(m_registry);
    ASSERT_TRUE(settings.OpenGeneralKey());
    const HKEY key = Create("SOFTWARE\\BRENLO\\Labelwright\\General", HKEY_LOCAL_MACHINE);
    const std::uint8_t eightBytes[8] = {0};
    ASSERT_EQ(m_registry.SetValue(key, "MirrorEdits", REG_QWORD, eightBytes, 8), ERROR_SUCCESS);
    m_registry.CloseKey(key);
    EXPECT_EQ(SettingsCatalogue::ReadNumber(Setting::MirrorEdits, m_registry), 1u);
}

TEST_F(SettingsCatalogueTest, AFailedWriteIsLostWithoutAWord) {
    const std::string broken = "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\n";
    WriteWholeFile(File("HKEY_LOCAL_MACHINE"), broken);
    SettingsCatalogue::WriteNumber(Setting::Format, 2, m_registry);
    SettingsCatalogue::WriteText(Setting::Font, "Other", m_registry);
    EXPECT_EQ(ReadWholeFile(File("HKEY_LOCAL_MACHINE")), broken);
    EXPECT_EQ(SettingsCatalogue::ReadNumber(Setting::Format, m_registry), 0u);
    EXPECT_EQ(SettingsCatalogue::ReadText(Setting::Font, {}, m_registry), "ALA BT Courier");
}

TEST_F(SettingsCatalogueTest, TheStringTableHoldsEveryValueNameUnderItsNumber) {
    for (const SettingDefinition& row : SettingsCatalogue::All()) {
        const char* loaded = SettingNames::Load(row.nameId);
        ASSERT_NE(loaded, nullptr) << row.name;
        EXPECT_STREQ(loaded, row.name) << row.nameId;
    }
    EXPECT_STREQ(SettingNames::Load(SettingNames::Root), AppSettings::Root);
    EXPECT_EQ(SettingNames::Load(1), nullptr);
}
