#include "labeltext/LabelTextFile.h"
#include "LabelTextCaseFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class LabelTextFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("labeltext-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    void TearDown() override {
        std::error_code ignored;
        fs::permissions(m_folder, fs::perms::owner_all, ignored);
        fs::remove_all(m_folder, ignored);
    }

    fs::path WriteFile(const std::string& name, const std::string& bytes) {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path m_folder;
};

TEST_F(LabelTextFileTest, ImportsAFileLabelByLabel) {
    const fs::path path = WriteFile(
        "labels.cpf", ReadFileBytes(LabelTextDataFolder() / "sl4-two-labels" / "input.txt"));
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.Path(), path);
    LabelFormat detected = LabelFormat::SP1, headerFormat;
    ASSERT_TRUE(file.DetectFormat(false, detected, headerFormat));
    ASSERT_EQ(detected, LabelFormat::SL4);
    std::vector<std::string> spines;
    LabelRecord record;
    while (!file.AtEnd()) {
        ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
        spines.push_back(record.Spine.substr(0, record.Spine.find('\r')));
    }
    EXPECT_EQ(spines, (std::vector<std::string>{"PS", "QA"}));
    EXPECT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::NoLabelLeft);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(fs::exists(path)) << "the import itself never removes the file";
}

TEST_F(LabelTextFileTest, OpeningNeverChangesTheFile) {
    const std::string bytes = JoinLines({Row("A", "Head")});
    const fs::path path = WriteFile("labels.txt", bytes);
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    LabelRecord record;
    file.ReadImportLabel(LabelFormat::SL4, record);
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(LabelTextFileTest, OpenFailuresGiveTheirCause) {
    WriteFile("plain", "x");
    const std::pair<fs::path, FileErrorCause> cases[] = {
        {m_folder / "missing.cpf", FileErrorCause::FileNotFound},
        {m_folder / "no-folder" / "labels.cpf", FileErrorCause::FileNotFound},
        {m_folder / "plain" / "labels.cpf", FileErrorCause::BadPath},
        {m_folder, FileErrorCause::AccessDenied},
    };
    for (const auto& [path, cause] : cases) {
        LabelTextFile file;
        EXPECT_EQ(file.Open(path), cause) << path;
        EXPECT_FALSE(file.IsOpen()) << path;
    }
}

TEST_F(LabelTextFileTest, FailedOpenClosesThePreviousFile) {
    LabelTextFile file;
    ASSERT_EQ(file.Open(WriteFile("a.txt", JoinLines({Row("A", "Head")}))), FileErrorCause::None);
    EXPECT_EQ(file.Open(m_folder / "missing"), FileErrorCause::FileNotFound);
    LabelRecord record;
    EXPECT_EQ(file.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
    LabelFormat detected = LabelFormat::SP1, headerFormat = LabelFormat::SP1;
    EXPECT_FALSE(file.DetectFormat(false, detected, headerFormat));
    HandedOverHeader header;
    EXPECT_FALSE(file.ReadHandedOverHeader(header));
    EXPECT_TRUE(file.AtEnd());
}

TEST_F(LabelTextFileTest, FileWithoutWriteAccessOpensReadOnly) {
    const fs::path path = WriteFile("locked.txt", JoinLines(std::vector(12, Row("A", "H"))));
    fs::permissions(path, fs::perms::owner_read);
    if (std::ofstream(path, std::ios::app)) {
        GTEST_SKIP() << "this user may write to any file";
    }
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    EXPECT_TRUE(file.IsReadOnly());
    LabelRecord record;
    EXPECT_EQ(file.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    EXPECT_EQ(record.Pocket1Head, "H");
}

TEST_F(LabelTextFileTest, UnreadableFileIsAccessDenied) {
    const fs::path path = WriteFile("secret.txt", "x\n");
    fs::permissions(path, fs::perms::none);
    if (std::ifstream(path)) {
        GTEST_SKIP() << "this user may read any file";
    }
    LabelTextFile file;
    EXPECT_EQ(file.Open(path), FileErrorCause::AccessDenied);
}

} // namespace
