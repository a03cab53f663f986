/*
 * Exercises LabelTextFile, which opens a label text file on disk, detects its label format and
 * reads its labels one at a time. It also checks that inputs which are not label text are turned
 * away by detection. Each test works in its own folder under the system temporary folder, which
 * SetUp empties and TearDown removes. The tests call the class in the order it expects: Open, then
 * DetectFormat, then ReadImportLabel until AtEnd or NoLabelLeft, then Close. Cases that depend on
 * permission bits skip themselves when the running user can read or write regardless of them.
 */
#include "labeltext/LabelTextFile.h"
#include "LabelTextCaseFile.h"
#include "labeltext/LabelTextLine.h"
#include "store/CLabelFile.h"
#include "store/CLabelHandle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class LabelTextFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the running test's name make the folder distinct for each test and
        // each test process, so parallel runs never share a folder.
        m_folder = fs::temp_directory_path() /
                   ("labeltext-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that had the same process id and test name, so
        // each test starts from an empty folder.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    void TearDown() override {
        std::error_code ignored;
        // Owner access is given back to the folder before its entries are removed. The error_code
        // overloads report failures instead of throwing, so teardown never adds a failure of its
        // own.
        fs::permissions(m_folder, fs::perms::owner_all, ignored);
        fs::remove_all(m_folder, ignored);
    }

    fs::path WriteFile(const std::string& name, const std::string& bytes) {
        const fs::path path = m_folder / name;
        // The temporary stream is flushed and closed at the end of this statement, so the bytes
        // are on disk before the path is returned. Binary mode keeps line ends exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path m_folder;
};

TEST_F(LabelTextFileTest, ImportsAFileLabelByLabel) {
    // The fixture's input is copied into the test folder, so the test owns the file it opens and
    // can check it is still there after Close.
    const fs::path path = WriteFile(
        "labels.cpf", ReadFileBytes(LabelTextDataFolder() / "sl4-two-labels" / "input.txt"));
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_EQ(file.Path(), path);
    // detected starts at SP1, so reaching SL4 proves that detection wrote it. headerFormat needs
    // no start value because this test never checks it.
    LabelFormat detected = LabelFormat::SP1, headerFormat;
    ASSERT_TRUE(file.DetectFormat(false, detected, headerFormat));
    ASSERT_EQ(detected, LabelFormat::SL4);
    std::vector<std::string> spines;
    // The first entry is the share before any label is read, so shares ends up holding one entry
    // more than spines.
    std::vector<double> shares{file.ShareRead()};
    LabelRecord record;
    while (!file.AtEnd()) {
        ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
        // A spine that spans lines is joined with "\r\n", so only its first line is kept for the
        // comparison.
        spines.push_back(record.Spine.substr(0, record.Spine.find('\r')));
        shares.push_back(file.ShareRead());
    }
    // The share read grows with each label, from nothing to the whole file.
    EXPECT_EQ(shares.front(), 0.0);
    // With two labels, the share after the first must lie strictly between the ends. The bounds
    // are wide because the two labels need not take the same number of bytes.
    EXPECT_GT(shares[1], 0.2);
    EXPECT_LT(shares[1], 0.8);
    EXPECT_EQ(shares.back(), 1.0);
    EXPECT_EQ(spines, (std::vector<std::string>{"PS", "QA"}));
    // Reading after the last label reports NoLabelLeft, not Malformed.
    EXPECT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::NoLabelLeft);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(fs::exists(path)) << "the import itself never removes the file";
}

TEST_F(LabelTextFileTest, OpeningNeverChangesTheFile) {
    // A single line is less than a whole block. The read result is not checked here, only that the
    // bytes on disk are unchanged afterwards.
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
    // A regular file named plain, so a path that runs through it as if it were a folder is a bad
    // path rather than a missing file.
    WriteFile("plain", "x");
    // A missing parent folder is reported as FileNotFound, just like a missing file, while opening
    // the test folder itself gives AccessDenied.
    const std::pair<fs::path, FileErrorCause> cases[] = {
        {m_folder / "missing.cpf", FileErrorCause::FileNotFound},
        {m_folder / "no-folder" / "labels.cpf", FileErrorCause::FileNotFound},
        {m_folder / "plain" / "labels.cpf", FileErrorCause::BadPath},
        {m_folder, FileErrorCause::AccessDenied},
    };
    for (const auto& [path, cause] : cases) {
        // Each case gets a fresh object, so one failure cannot leave state behind for the next.
        LabelTextFile file;
        EXPECT_EQ(file.Open(path), cause) << path;
        EXPECT_FALSE(file.IsOpen()) << path;
    }
}

TEST_F(LabelTextFileTest, FailedOpenClosesThePreviousFile) {
    LabelTextFile file;
    ASSERT_EQ(file.Open(WriteFile("a.txt", JoinLines({Row("A", "Head")}))), FileErrorCause::None);
    // This second Open fails. Everything after it checks that the first, good file was closed by
    // the failed Open and not kept open.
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
    // Twelve identical rows make one complete SL4 block.
    const fs::path path = WriteFile("locked.txt", JoinLines(std::vector(12, Row("A", "H"))));
    fs::permissions(path, fs::perms::owner_read);
    // Opening for append succeeds only with write access. If it succeeds despite the read-only
    // bits, the read-only path cannot be reached for this user and the test is skipped.
    if (std::ofstream(path, std::ios::app)) {
        GTEST_SKIP() << "this user may write to any file";
    }
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    // A file that may be read but not written still opens without error; it is marked read-only
    // and its labels read as usual.
    EXPECT_TRUE(file.IsReadOnly());
    LabelRecord record;
    EXPECT_EQ(file.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    EXPECT_EQ(record.Pocket1Head, "H");
}

TEST_F(LabelTextFileTest, UnreadableFileIsAccessDenied) {
    const fs::path path = WriteFile("secret.txt", "x\n");
    fs::permissions(path, fs::perms::none);
    // The same probe as above: if the file still opens for reading, access is not enforced for
    // this user.
    if (std::ifstream(path)) {
        GTEST_SKIP() << "this user may read any file";
    }
    LabelTextFile file;
    EXPECT_EQ(file.Open(path), FileErrorCause::AccessDenied);
}

// Labels in SL4 blocks, each used line a spine and a pocket text, up to at least `size` bytes.
std::string LabelBlocksOf(size_t size) {
    std::string text;
    // Each block has twelve lines, ten with text and two left empty. Blocks are added until size
    // is reached, so the result may run up to one block past it. Label numbers count from 1 and go
    // in the spine.
    for (int label = 1; text.size() < size; ++label) {
        std::vector<std::string> lines(12);
        for (int line = 1; line <= 10; ++line) {
            lines[line - 1] = Row("L" + std::to_string(label), "pocket " + std::to_string(line));
        }
        text += JoinLines(lines);
    }
    return text;
}

// A label file as the store makes it, holding a label whose texts look like label lines.
std::string LabelFileBytes(const fs::path& folder) {
    // The scope makes sure the CLabelFile is closed and destroyed before its bytes are read back.
    const fs::path path = folder / "made.lbl";
    {
        CLabelFile file;
        EXPECT_EQ(file.Create(path.string()), StoreResult::Success);
        // The spine is itself a label line built with Row, so the store file holds text that a
        // loose check could take for labels.
        LabelRecord label(Row("QA76", "Head"), "Author", "Title", "", "", "", "", 1, "", "", "", "",
                          NotEdited, NotMarked);
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(file.InsertLabel(label, handle), StoreResult::Success);
        // The handle is released before the file is closed.
        handle.reset();
        EXPECT_EQ(file.Close(), StoreResult::Success);
    }
    return ReadFileBytes(path);
}

// The start of a PNG image (signature, header chunk, a data chunk), followed by label lines
// that would otherwise be taken for labels.
std::string PngBytes(const fs::path&) {
    const std::string signature("\x89PNG\r\n\x1A\n", 8);
    const std::string header("\0\0\0\x0DIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0\x90\x91\x68\x36",
                             25);
    const std::string data(
        "\0\0\0\x0CIDAT\x08\xD7\x63\xF8\xCF\xC0\0\0\x03\x01\x01\0\x18\xDD\x8D\xB0", 24);
    // The "\r\n" ends the binary part as one line, so the label blocks start on lines of their
    // own.
    return signature + header + data + "\r\n" + LabelBlocksOf(1000);
}

std::string WithZeroAt(size_t position) {
    // The text spans at least two text-test blocks, so a zero anywhere in the first block is still
    // followed by more label text.
    std::string text = LabelBlocksOf(2 * LabelTextReader::kTextTestBytes);
    text[position] = '\0';
    return text;
}

struct NotTextCase {
    const char* name;
    // Builds the file bytes. It is given the test folder for cases that must create files of their
    // own first.
    std::function<std::string(const fs::path& folder)> bytes;
};

class NotTextFileTest : public LabelTextFileTest,
                        public testing::WithParamInterface<NotTextCase> {};

// The file opens without error; only detection, with and without a header, must find no labels.
TEST_P(NotTextFileTest, HoldsNoLabels) {
    const fs::path path = WriteFile("import.dat", GetParam().bytes(m_folder));
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    for (bool hasHeader : {false, true}) {
        LabelFormat detected = LabelFormat::SP1, headerFormat;
        EXPECT_FALSE(file.DetectFormat(hasHeader, detected, headerFormat)) << hasHeader;
    }
}

// A zero at the first byte, a zero at the last byte of the first text-test block, and a zero in a
// file shorter than that block all mark the file as not text. This contrasts with the next test,
// where the zero comes later.
INSTANTIATE_TEST_SUITE_P(
    Files, NotTextFileTest,
    testing::Values(NotTextCase{"LabelFile", LabelFileBytes}, NotTextCase{"PngImage", PngBytes},
                    NotTextCase{"ZeroFirst", [](const fs::path&) { return WithZeroAt(0); }},
                    NotTextCase{"ZeroAtTheEndOfTheFirstBlock",
                                [](const fs::path&) {
                                    return WithZeroAt(LabelTextReader::kTextTestBytes - 1);
                                }},
                    NotTextCase{
                        "ZeroInAFileShorterThanABlock",
                        [](const fs::path&) { return LabelBlocksOf(100) + std::string(1, '\0'); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A zero at index kTextTestBytes, the first byte after the block that detection tests for text, is
// expected only to end its line, not to mark the file as binary.
TEST_F(LabelTextFileTest, ZeroAfterTheFirstBlockOnlyEndsItsLine) {
    std::string text = LabelBlocksOf(LabelTextReader::kTextTestBytes - 1000);
    // Counts the complete twelve-line blocks already in text, since each line ends in one '\n'.
    const size_t labelsBefore = std::count(text.begin(), text.end(), '\n') / 12;
    // The first line of the next label carries its zero just past the first block.
    const std::string start = Row("ZERO", "");
    ASSERT_LT(text.size() + start.size() + 4, size_t(LabelTextReader::kTextTestBytes));
    // The pad makes start, pad and the four bytes of "kept" end exactly at kTextTestBytes. With
    // text of T bytes and start of S bytes, pad is kTextTestBytes - T - S - 4, so the zero lands
    // at T + S + pad + 4 = kTextTestBytes. The ASSERT above keeps pad from wrapping below zero.
    const size_t pad = LabelTextReader::kTextTestBytes - text.size() - start.size() - 4;
    text += JoinLines({start + std::string(pad, 'p') + "kept" + std::string(1, '\0') + "dropped"});
    // Nine rows and two empty lines complete the block begun by the zero line: 1 + 9 + 2 = 12
    // lines.
    text += JoinLines(std::vector<std::string>(9, Row("Z", "more"))) + JoinLines({"", ""});
    ASSERT_EQ(text.find('\0'), size_t(LabelTextReader::kTextTestBytes));

    LabelTextFile file;
    ASSERT_EQ(file.Open(WriteFile("labels.txt", text)), FileErrorCause::None);
    LabelFormat detected = LabelFormat::SP1, headerFormat;
    ASSERT_TRUE(file.DetectFormat(false, detected, headerFormat));
    ASSERT_EQ(detected, LabelFormat::SL4);
    LabelRecord record;
    for (size_t i = 0; i < labelsBefore; ++i) {
        ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
    }
    ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
    // The zero cut the line: "dropped" is gone, while the pad and "kept" remain and the next line
    // still reads as Author1.
    EXPECT_EQ(record.Pocket1Head, std::string(pad, 'p') + "kept");
    EXPECT_EQ(record.Author1, "more");
    EXPECT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::NoLabelLeft);
}

TEST_F(LabelTextFileTest, EndlessZerosHoldNoLabels) {
    // This path opens like a file but never ends, so detection must give up by its own byte limits
    // rather than read to the end.
    const fs::path zeros = "/dev/zero";
    if (!fs::exists(zeros)) {
        GTEST_SKIP() << "no " << zeros;
    }
    LabelTextFile file;
    ASSERT_EQ(file.Open(zeros), FileErrorCause::None);
    LabelFormat detected = LabelFormat::SP1, headerFormat;
    EXPECT_FALSE(file.DetectFormat(false, detected, headerFormat));
}

TEST_F(LabelTextFileTest, FiftyMegabyteLineImportsCut) {
    // The long line is the second label's Author2, past the lines detection looks at.
    std::vector<std::string> lines(10, Row("S", "pocket"));
    // Ten rows and two empty lines make one twelve-line SL4 block.
    lines.resize(12);
    std::vector<std::string> withLongLine = lines;
    const std::string head = Row("LONG", "Author ");
    withLongLine[6] = head + std::string(50'000'000, 'a') + "end";
    const fs::path path =
        WriteFile("long.txt", JoinLines(lines) + JoinLines(withLongLine) + JoinLines(lines));
    LabelTextFile file;
    ASSERT_EQ(file.Open(path), FileErrorCause::None);
    LabelFormat detected = LabelFormat::SP1, headerFormat;
    ASSERT_TRUE(file.DetectFormat(false, detected, headerFormat));
    ASSERT_EQ(detected, LabelFormat::SL4);
    LabelRecord record;
    ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
    ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
    // The line is cut at kLongestLine bytes, head included. So kLongestLine - head.size() of the
    // a's survive, and "end" is lost.
    EXPECT_EQ(record.Author2, "Author " + std::string(labeltext::kLongestLine - head.size(), 'a'));
    ASSERT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
    // The rest of the long line, up to its line end, was skipped, so the third block is read from
    // its own first line.
    EXPECT_EQ(record.Author2, "pocket") << "the line after the long one starts a line";
    EXPECT_EQ(file.ReadImportLabel(detected, record), ImportReadResult::NoLabelLeft);
}

} // namespace
