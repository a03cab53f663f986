/*
 * Tests LabelTextReader over in-memory streams: format detection and label reading for the fixture
 * folders, single blocks built line by line, line ends, read errors, lines far beyond kLongestLine
 * and inputs that never end. Two stream buffers act as file-like inputs. FailingBuffer throws
 * after a set number of bytes, and GeneratedInput produces huge or endless input on demand without
 * holding it. Both can be sought only back to position 0, which is all detection needs. PeakMemory
 * and ExpectSmallGrowth check that reading a huge line does not cost memory in proportion to the
 * line.
 */
#include "labeltext/LabelTextReader.h"
#include "LabelTextCaseFile.h"
#include "labeltext/LabelBlockLayout.h"
#include "labeltext/LabelTextLine.h"
#include "store/LabelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <streambuf>

namespace {

std::string FormatName(std::optional<LabelFormat> format) {
    // An empty optional prints as "none", so found and not-found results compare as strings and
    // failures read plainly.
    return format ? std::string(FormatInfo(*format).name) : "none";
}

void ExpectImportedLabel(const LabelRecord& actual, const LabelRecord& expectedTexts) {
    // Every imported label is expected to carry one copy and the NotEdited and NotMarked statuses,
    // whatever the case file states.
    LabelRecord expected = expectedTexts;
    expected.Copies = 1;
    expected.EditStatus = NotEdited;
    expected.PrintStatus = NotMarked;
    EXPECT_EQ(actual.Spine, expected.Spine);
    EXPECT_EQ(actual.Pocket1Head, expected.Pocket1Head);
    EXPECT_EQ(actual.Author1, expected.Author1);
    EXPECT_EQ(actual.Title1, expected.Title1);
    EXPECT_EQ(actual.Pocket2Head, expected.Pocket2Head);
    EXPECT_EQ(actual.Author2, expected.Author2);
    EXPECT_EQ(actual.Title2, expected.Title2);
    // The field-by-field checks name the text that differs. This whole-record check then catches
    // everything else.
    EXPECT_EQ(actual, expected) << "copies, statuses or extra texts differ";
}

// --- The fixture folders: detection and reading of whole files. ---

class LabelTextCaseTest : public testing::TestWithParam<std::string> {};

TEST_P(LabelTextCaseTest, DetectsTheFormat) {
    const auto testCase = LabelTextCaseFile::Load(LabelTextDataFolder() / GetParam());
    if (!testCase.detects) {
        GTEST_SKIP() << "the case states no detection";
    }
    std::istringstream input(testCase.Input());
    LabelTextReader reader(input);
    // detected and headerFormat start at different values, so the test can see which ones
    // detection wrote.
    LabelFormat detected = LabelFormat::SL4;
    LabelFormat headerFormat = LabelFormat::SP1;
    const bool found =
        reader.DetectFormat(testCase.headerFormat.has_value(), detected, headerFormat);
    EXPECT_EQ(found ? FormatName(detected) : "none", FormatName(testCase.detected));
    EXPECT_EQ(FormatName(headerFormat),
              FormatName(testCase.headerFormat.value_or(LabelFormat::SL4)));
    if (found) {
        EXPECT_EQ(input.tellg(), 0) << "detection must leave the file at its start";
    }
}

TEST_P(LabelTextCaseTest, ReadsTheLabels) {
    const auto testCase = LabelTextCaseFile::Load(LabelTextDataFolder() / GetParam());
    if (testCase.reads.empty()) {
        GTEST_SKIP() << "the case states no reads";
    }
    std::istringstream input(testCase.Input());
    LabelTextReader reader(input);
    HandedOverHeader header;
    // Cases with a header must have it read first, or its lines would be taken for label lines.
    if (testCase.headerFormat) {
        ASSERT_TRUE(reader.ReadHandedOverHeader(header));
    }
    for (size_t i = 0; i < testCase.reads.size(); ++i) {
        SCOPED_TRACE("read " + std::to_string(i + 1));
        // The record starts filled with stale texts, seven copies and other statuses, so each read
        // must overwrite every field, including on reads that find no label.
        LabelRecord record("stale", "", "", "", "", "", "", 7, "x", "1", "y", "2", 1, 2);
        ASSERT_EQ(reader.ReadImportLabel(testCase.readFormat, record), testCase.reads[i].result);
        ExpectImportedLabel(record, testCase.reads[i].label);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LabelTextCaseTest, testing::ValuesIn(LabelTextCaseNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so the folder names' dashes are replaced.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// --- Single blocks, built line by line. ---

struct BlockCase {
    const char* name;
    LabelFormat format;
    std::vector<std::string> lines;
    // The name of a LabelRecord text, looked up through TextByName.
    const char* field;
    const char* expected;
};

class ReadBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(ReadBlockTest, FillsTheText) {
    const BlockCase& c = GetParam();
    std::vector<std::string> lines = c.lines;
    // Lines missing from a case are added as empty lines up to the format's block size, so each
    // case is one complete block.
    lines.resize(std::max<size_t>(lines.size(), labeltext::BlockSize(c.format)));
    std::istringstream input(JoinLines(lines));
    LabelTextReader reader(input);
    LabelRecord record;
    ASSERT_EQ(reader.ReadImportLabel(c.format, record), ImportReadResult::LabelRead);
    EXPECT_EQ(*TextByName(record, c.field), c.expected);
}

const std::string kBlank;

INSTANTIATE_TEST_SUITE_P(
    Layout, ReadBlockTest,
    testing::Values(
        BlockCase{"PocketOfOneCharacter",
                  LabelFormat::SL4,
                  {Row("A", "H"), Row("", "x"), " B         Z"},
                  "Title1",
                  "Z"},
        BlockCase{"SL4BlankLine3JoinsAuthor",
                  LabelFormat::SL4,
                  {Row("", "H"), Row("", "Smith"), Row("", " Jr."), Row("", "Title")},
                  "Author1",
                  "Smith\r\n Jr."},
        BlockCase{"SL4TextLine3StartsTitle",
                  LabelFormat::SL4,
                  {Row("", "H"), Row("", "Smith"), Row("", "Tale"), Row("", "of two")},
                  "Title1",
                  "Tale\r\nof two"},
        BlockCase{"SL4SecondPocketLine8Continues",
                  LabelFormat::SL4,
                  {kBlank, kBlank, kBlank, kBlank, kBlank, Row("", "H2"), Row("", "Doe"),
                   Row("", " Ann"), Row("", "T2")},
                  "Author2",
                  "Doe\r\n Ann"},
        BlockCase{"SLBShortLine3StartsTitleEmpty",
                  LabelFormat::SLB,
                  {Row("", "H"), Row("", "Smith"), " 123", Row("", "Title")},
                  "Title1",
                  "\r\nTitle"},
        BlockCase{"SLBBlankLine3WithPocketJoinsAuthor",
                  LabelFormat::SLB,
                  {Row("", "H"), Row("", "Smith"), Row("", " Jr."), Row("", "Title")},
                  "Author1",
                  "Smith\r\n Jr."},
        BlockCase{"SLBIgnoresSecondPocket",
                  LabelFormat::SLB,
                  {kBlank, kBlank, kBlank, kBlank, kBlank, Row("", "H2"), Row("", "Doe")},
                  "Pocket2Head",
                  ""},
        BlockCase{"SL6Line13StartsTitle",
                  LabelFormat::SL6,
                  {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                   Row("", "Doe"), kBlank, Row("", "Title"), Row("", "two")},
                  "Title2",
                  "Title\r\ntwo"},
        BlockCase{
            "SpineTakesColumnsTwoToNine", LabelFormat::SP1, {"x123456789ABC"}, "Spine", "12345678"},
        BlockCase{"SL4KeepsBlankSpineLines",
                  LabelFormat::SL4,
                  {" A", kBlank, Row("", "pocket"), " B"},
                  "Spine",
                  "A\r\n\r\n\r\nB"},
        BlockCase{"SL4DropsOnlyTheFirstLeadingBreak",
                  LabelFormat::SL4,
                  {kBlank, kBlank, " B"},
                  "Spine",
                  "\r\nB"},
        BlockCase{"SL6DropsBlankSpineLines",
                  LabelFormat::SL6,
                  {kBlank, " A", kBlank, " \tB"},
                  "Spine",
                  "A\r\n\tB"},
        BlockCase{"SP1ReadsSpineLine12",
                  LabelFormat::SP1,
                  {" A", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                   kBlank, " L"},
                  "Spine",
                  "A\r\nL"},
        BlockCase{
            "SL4SpineStopsAtLine10",
            LabelFormat::SL4,
            {" A", kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, " J", " K"},
            "Spine",
            "A\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nJ"},
        BlockCase{"ZeroByteEndsLine",
                  LabelFormat::SL4,
                  {Row("S", std::string("Head\0secret", 11))},
                  "Pocket1Head",
                  "Head"},
        BlockCase{"TrailingWhiteSpaceOfLineIgnored",
                  LabelFormat::SL4,
                  {Row("S", "Head \t\v\f ")},
                  "Pocket1Head",
                  "Head"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadImportLabel, ReadsCrLfAndLfAlike) {
    std::vector<std::string> lines = {Row("A", "Head"), Row("B", "Author"), Row("C", " more"),
                                      Row("D", "Title")};
    lines.resize(12);
    std::istringstream crlf(JoinLines(lines, "\r\n"));
    std::istringstream lf(JoinLines(lines, "\n"));
    LabelRecord fromCrLf, fromLf;
    ASSERT_EQ(LabelTextReader(crlf).ReadImportLabel(LabelFormat::SL4, fromCrLf),
              ImportReadResult::LabelRead);
    ASSERT_EQ(LabelTextReader(lf).ReadImportLabel(LabelFormat::SL4, fromLf),
              ImportReadResult::LabelRead);
    // Both line ends give the same record. Joined texts still use "\r\n" whichever end the input
    // had.
    EXPECT_EQ(fromCrLf, fromLf);
    EXPECT_EQ(fromLf.Author1, "Author\r\n more");
}

TEST(ReadImportLabel, LastLineWithoutLineEndCounts) {
    std::string text = JoinLines(std::vector<std::string>(11, kBlank)) + " LAST";
    std::istringstream input(text);
    LabelTextReader reader(input);
    LabelRecord record;
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SP1, record), ImportReadResult::LabelRead);
    EXPECT_EQ(record.Spine, "LAST");
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SP1, record), ImportReadResult::NoLabelLeft);
}

TEST(ReadImportLabel, UnknownFormatReadsNothing) {
    std::istringstream input(JoinLines({Row("A", "Head")}));
    LabelTextReader reader(input);
    LabelRecord record;
    record.Spine = "stale";
    // -1, 4 and 99 lie outside the known formats. Each such read reports Malformed and empties the
    // record without taking any line.
    for (int value : {-1, 4, 99}) {
        EXPECT_EQ(reader.ReadImportLabel(static_cast<LabelFormat>(value), record),
                  ImportReadResult::Malformed);
    }
    EXPECT_EQ(record.Spine, "");
    // The one line left falls short of an SL4 block, so this read is Malformed too.
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
    EXPECT_EQ(record.Spine, "") << "a malformed block leaves the record empty";
}

TEST(ReadImportLabel, TwelveBlankLinesAreALabelWithNothingInIt) {
    std::istringstream input(JoinLines(std::vector<std::string>(12, "   ")));
    LabelTextReader reader(input);
    LabelRecord record;
    // A block of blank lines is still a label, just an empty one, and neither Malformed nor
    // NoLabelLeft.
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    EXPECT_EQ(record, LabelRecord{});
}

// A stream buffer that can be rewound to its start, as a file can, and sought nowhere else;
// a rewind calls Restart.
class RewindableBuffer : public std::streambuf {
protected:
    virtual void Restart() = 0;

    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        // Only the start is reachable, and the standard failure position is returned for anything
        // else.
        if (pos != pos_type(0)) {
            return pos_type(off_type(-1));
        }
        Restart();
        // Emptying the get area makes the next read call underflow, which then continues from the
        // restarted position.
        setg(nullptr, nullptr, nullptr);
        return pos;
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode mode) override {
        // Only offsets from the beginning are accepted, so tellg and other seeks relative to the
        // current position fail on these buffers.
        return dir == std::ios_base::beg ? seekpos(pos_type(off), mode) : pos_type(off_type(-1));
    }
};

// A stream whose storage fails after `good` bytes, as a disk or network share may.
class FailingBuffer : public RewindableBuffer {
public:
    // good is the number of bytes handed out before the storage fails.
    FailingBuffer(std::string text, size_t good) : m_text(std::move(text)), m_good(good) {}

protected:
    void Restart() override { m_pos = 0; }

    int_type underflow() override {
        // The failure check comes before the end check. So FailingBuffer("", 0) throws rather than
        // reporting an empty input. An istream catches the throw and sets badbit, unless badbit is
        // in its exceptions mask.
        if (m_pos >= m_good) {
            throw std::ios_base::failure("device error");
        }
        if (m_pos >= m_text.size()) {
            return traits_type::eof();
        }
        m_char = m_text[m_pos++];
        // A get area of one byte sends every read back here, so the failure hits at exactly byte
        // good.
        setg(&m_char, &m_char, &m_char + 1);
        return traits_type::to_int_type(m_char);
    }

private:
    std::string m_text;
    size_t m_good;
    size_t m_pos = 0;
    char m_char = 0;
};

TEST(ReadImportLabel, ReadErrorIsNotTheEndOfTheFile) {
    const std::string label = JoinLines(std::vector<std::string>(12, Row("S", "text")));
    // The first label lies wholly within the good bytes, and the second fails five bytes in. That
    // must read as Malformed, not as the end of the input.
    FailingBuffer buffer(label + label, label.size() + 5);
    std::istream input(&buffer);
    LabelTextReader reader(input);
    LabelRecord record;
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
}

TEST(ReadImportLabel, ReadErrorBeforeAnyLine) {
    FailingBuffer buffer("", 0);
    std::istream input(&buffer);
    LabelTextReader reader(input);
    LabelRecord record;
    EXPECT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
    // After a read error the reader reports being at its end.
    EXPECT_TRUE(reader.AtEnd());
}

// --- Lines longer than any label line, and inputs without end. ---

// An input made on demand from pieces, each a text given a number of times (kEndless: for
// ever), so that lines of many megabytes and inputs that never end can be read without
// being held anywhere. It can be rewound to its start, as a file can.
class GeneratedInput : public RewindableBuffer {
public:
    // Used as the times of a piece given for ever. m_done would have to count that many copies to
    // reach it.
    static constexpr uint64_t kEndless = std::numeric_limits<uint64_t>::max();

    struct Piece {
        std::string text;
        uint64_t times = 1;
    };

    explicit GeneratedInput(std::vector<Piece> pieces) : m_pieces(std::move(pieces)) {}

    // Bytes are handed out in chunks of this size.
    static constexpr size_t kChunkBytes = size_t{1} << 16;

    // How many bytes readers have been handed, rewinds included.
    uint64_t Handed() const { return m_handed; }

protected:
    void Restart() override {
        // m_handed is not reset here, so Handed still counts the bytes handed out before the
        // rewind.
        m_piece = 0;
        m_done = 0;
    }

    int_type underflow() override {
        m_chunk.clear();
        // A chunk may run past kChunkBytes, because each piece's text is appended at least once. A
        // 100-byte text joining a chunk of 65,500 bytes gives room max(36 / 100, 1) = 1, and the
        // chunk ends at 65,600.
        while (m_chunk.size() < kChunkBytes && m_piece < m_pieces.size()) {
            AppendFromPiece(m_pieces[m_piece]);
        }
        if (m_chunk.empty()) {
            return traits_type::eof();
        }
        m_handed += m_chunk.size();
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        // m_chunk backs the get area, so its bytes must stay in place until the next underflow.
        return traits_type::to_int_type(m_chunk.front());
    }

private:
    void AppendFromPiece(const Piece& piece) {
        // Empty texts and pieces whose copies are all handed out move on to the next piece. The
        // caller's loop then continues with it.
        if (piece.text.empty() || m_done == piece.times) {
            ++m_piece;
            m_done = 0;
            return;
        }
        const uint64_t room =
            std::max<uint64_t>((kChunkBytes - m_chunk.size()) / piece.text.size(), 1);
        const uint64_t times = std::min(room, piece.times - m_done);
        // Doubling what is there keeps a chunk of short texts quick to make.
        const size_t start = m_chunk.size();
        m_chunk.append(piece.text);
        for (uint64_t copies = 1; copies < times;) {
            // Each step copies what is already in place, at most as many copies as remain. For
            // times = 5 the copies go 1, 2, 4, 5, in three appends instead of four.
            const uint64_t more = std::min(copies, times - copies);
            m_chunk.append(m_chunk, start, static_cast<size_t>(more) * piece.text.size());
            copies += more;
        }
        m_done += times;
    }

    std::vector<Piece> m_pieces;
    // Index of the piece being handed out; m_done counts its copies already in earlier chunks.
    size_t m_piece = 0;
    uint64_t m_done = 0;
    std::string m_chunk;
    uint64_t m_handed = 0;
};

// How far this process's peak resident memory rises from here on, as Linux accounts it:
// creating one resets the peak to what is in use now. Where the system keeps no such account,
// the growth is unknown.
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush;
        // Without a writable /proc file the stream fails, m_start stays empty, and GrowthBytes
        // reports nothing.
        if (clear) {
            m_start = ReadKilobytes();
        }
    }

    std::optional<uint64_t> GrowthBytes() const {
        const std::optional<uint64_t> now = ReadKilobytes();
        if (!m_start || !now) {
            return std::nullopt;
        }
        // VmHWM is given in kilobytes. A peak below the start counts as no growth.
        return (*now > *m_start ? *now - *m_start : 0) * 1024;
    }

private:
    static std::optional<uint64_t> ReadKilobytes() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmHWM:")) {
                // stoull skips the blanks after the colon and stops at the " kB" that follows the
                // number.
                return std::stoull(line.substr(6));
            }
        }
        return std::nullopt;
    }

    std::optional<uint64_t> m_start;
};

// Far less than the long lines below: what reading may cost at most, whatever the line.
constexpr uint64_t kSmallMemory = uint64_t{16} << 20;

void ExpectSmallGrowth(const PeakMemory& peak) {
    // Where growth is unknown, nothing is checked.
    if (const std::optional<uint64_t> growth = peak.GrowthBytes()) {
        EXPECT_LT(*growth, kSmallMemory) << "the reader holds on to what it should drop";
    }
}

// A line of `head`, `fill` given `times` times and `tail`.
struct LongLine {
    // head, then fill repeated times times, then tail: the parts from which GeneratedInput makes
    // the line without building it.
    std::string head;
    char fill;
    uint64_t times;
    std::string tail;

    // The line as it would be were it no longer than the longest label line.
    std::string AtTheLongestLine() const {
        // The fill is capped before the string is built, so a 50,000,000-byte line never exists in
        // memory. The substr then keeps the first kLongestLine bytes of head, fill and tail.
        const size_t fillKept =
            static_cast<size_t>(std::min<uint64_t>(times, labeltext::kLongestLine));
        return (head + std::string(fillKept, fill) + tail).substr(0, labeltext::kLongestLine);
    }
};

constexpr uint64_t kFiftyMegabytes = 50'000'000;

struct LongLineCase {
    const char* name;
    LabelFormat format;
    // Which line of the first block the long line takes, counting from 1.
    size_t lineNumber;
    LongLine line;
    std::string lineEnd;
    bool lastInFile; // the line ends the input; otherwise a second label follows
};

class LongLineTest : public testing::TestWithParam<LongLineCase> {
protected:
    // The input with the long line at its place: the labels before it and after it as text.
    static std::pair<std::string, std::string> Surroundings(const LongLineCase& c) {
        // Builds one block of numbered rows. The text before the long line is the rows above it.
        // The text after it is the rows below it plus a whole second block, or nothing when the
        // long line ends the input, which suits only a block's last line.
        const size_t blockSize = labeltext::BlockSize(c.format);
        std::vector<std::string> lines;
        for (size_t number = 1; number <= blockSize; ++number) {
            lines.push_back(Row("S" + std::to_string(number), "pocket " + std::to_string(number)));
        }
        const std::vector<std::string> before(lines.begin(), lines.begin() + c.lineNumber - 1);
        const std::vector<std::string> after(lines.begin() + c.lineNumber, lines.end());
        std::string rest = c.lastInFile ? "" : JoinLines(after) + JoinLines(lines);
        return {JoinLines(before), rest};
    }

    static std::vector<std::pair<ImportReadResult, LabelRecord>> ReadAll(std::istream& input,
                                                                         LabelFormat format) {
        LabelTextReader reader(input);
        std::vector<std::pair<ImportReadResult, LabelRecord>> reads;
        for (;;) {
            LabelRecord record;
            const ImportReadResult result = reader.ReadImportLabel(format, record);
            reads.emplace_back(result, record);
            if (result != ImportReadResult::LabelRead) {
                return reads;
            }
        }
    }
};

TEST_P(LongLineTest, ReadsAsTheLineCutAtTheLongestLine) {
    const LongLineCase& c = GetParam();
    const auto [before, after] = Surroundings(c);
    // Without a line end, the long line is the last thing in the input.
    const std::string lineEnd = c.lastInFile ? "" : c.lineEnd;
    GeneratedInput generated({{before},
                              {c.line.head},
                              {std::string(1, c.line.fill), c.line.times},
                              {c.line.tail + lineEnd + after}});
    std::istream longInput(&generated);
    // The same input with the long line already cut. Reading it must give the same results as
    // reading the uncut line.
    std::istringstream cutInput(before + c.line.AtTheLongestLine() + lineEnd + after);

    // Only the read of the long input is measured, since the cut input is small anyway.
    const PeakMemory peak;
    const auto fromLong = ReadAll(longInput, c.format);
    ExpectSmallGrowth(peak);
    const auto fromCut = ReadAll(cutInput, c.format);
    ASSERT_EQ(fromLong.size(), fromCut.size());
    // One label, or two when a second block follows, plus the final NoLabelLeft.
    ASSERT_EQ(fromLong.size(), c.lastInFile ? 2u : 3u);
    for (size_t i = 0; i < fromLong.size(); ++i) {
        SCOPED_TRACE("read " + std::to_string(i + 1));
        EXPECT_EQ(fromLong[i].first, fromCut[i].first);
        ExpectImportedLabel(fromLong[i].second, fromCut[i].second);
    }
    EXPECT_EQ(fromLong.back().first, ImportReadResult::NoLabelLeft);
}

const std::string kHeadOfPocketLine = Row("SPINE", "Title ");

// Besides the 50,000,000-byte lines, these cases put a byte exactly at the cut. A fill that makes
// the line exactly kLongestLine long is kept whole, while one byte more is dropped. A carriage
// return or cut byte just past kLongestLine is treated like any other dropped byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, LongLineTest,
    testing::Values(
        LongLineCase{"FiftyMegabytePocketLine", LabelFormat::SL4, 4,
                     LongLine{kHeadOfPocketLine, 'x', kFiftyMegabytes, "end"}, "\r\n", false},
        LongLineCase{"FiftyMegabyteLineEndedByLf", LabelFormat::SL6, 11,
                     LongLine{kHeadOfPocketLine, 'y', kFiftyMegabytes, ""}, "\n", false},
        LongLineCase{"BlanksUpToTheLongestLineMakeItBlank", LabelFormat::SL4, 2,
                     LongLine{"", ' ', kFiftyMegabytes, "text beyond"}, "\r\n", false},
        LongLineCase{"CutByteBeyondTheLongestLineChangesNothing", LabelFormat::SLB, 1,
                     LongLine{kHeadOfPocketLine, 'z', labeltext::kLongestLine, "\xC5 more"}, "\r\n",
                     false},
        LongLineCase{"CrJustBeyondTheLongestLineIsNotText", LabelFormat::SL4, 3,
                     LongLine{kHeadOfPocketLine, 'c',
                              labeltext::kLongestLine - kHeadOfPocketLine.size(), "\rmore"},
                     "\r\n", false},
        LongLineCase{"LongestLineIsKeptWhole", LabelFormat::SL4, 5,
                     LongLine{kHeadOfPocketLine, 'w',
                              labeltext::kLongestLine - kHeadOfPocketLine.size(), ""},
                     "\r\n", false},
        LongLineCase{"OneByteTooManyIsDropped", LabelFormat::SL4, 5,
                     LongLine{kHeadOfPocketLine, 'w',
                              labeltext::kLongestLine - kHeadOfPocketLine.size(), "!"},
                     "\n", false},
        LongLineCase{"FiftyMegabyteLastLineWithoutLineEnd", LabelFormat::SP1, 12,
                     LongLine{" LAST", 'v', kFiftyMegabytes, ""}, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LongLine, CutLineIsTheLongestLine) {
    // What the cases above compare against must itself be cut, or they prove nothing.
    const LongLine line{kHeadOfPocketLine, 'x', kFiftyMegabytes, "end"};
    EXPECT_EQ(line.AtTheLongestLine().size(), labeltext::kLongestLine);
}

struct EndlessCase {
    const char* name;
    std::string start;
    std::string repeated; // for ever, no line end in it
};

class EndlessInputTest : public testing::TestWithParam<EndlessCase> {
protected:
    // Members are built in declaration order: the buffer, then the stream on it, then the reader
    // on the stream. Reordering them would hand the reader an unbuilt stream.
    GeneratedInput m_generated{
        {{GetParam().start}, {GetParam().repeated, GeneratedInput::kEndless}}};
    std::istream m_input{&m_generated};
    LabelTextReader m_reader{m_input};
};

TEST_P(EndlessInputTest, DetectionGivesUpWithinTheHeadOfTheFile) {
    for (bool hasHeader : {false, true}) {
        LabelFormat detected = LabelFormat::SP1, headerFormat;
        EXPECT_FALSE(m_reader.DetectFormat(hasHeader, detected, headerFormat));
        // A failed detection leaves detected unchanged.
        EXPECT_EQ(detected, LabelFormat::SP1);
    }
    // Each detection reads the first block, rewinds and reads at most the detection bytes,
    // which the input hands out in chunks.
    const uint64_t eachDetection = LabelTextReader::kTextTestBytes + GeneratedInput::kChunkBytes +
                                   LabelTextReader::kDetectionBytes + GeneratedInput::kChunkBytes;
    // Each term has a chunk added because underflow may hand out a whole chunk past any limit the
    // reader stops at. The input is read twice, once per header setting.
    EXPECT_LE(m_generated.Handed(), 2 * eachDetection);
}

TEST_P(EndlessInputTest, ReadingALabelComesToAnEnd) {
    LabelRecord record;
    record.Spine = "stale";
    const PeakMemory peak;
    // The read must stop within kMostBytesPerRead, plus one chunk of slack, report Malformed and
    // leave the record empty.
    EXPECT_EQ(m_reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::Malformed);
    ExpectSmallGrowth(peak);
    EXPECT_EQ(record, LabelRecord{});
    EXPECT_LE(m_generated.Handed(),
              uint64_t(LabelTextReader::kMostBytesPerRead) + GeneratedInput::kChunkBytes);
}

TEST_P(EndlessInputTest, ReadingAHeaderComesToAnEnd) {
    HandedOverHeader header;
    header.version = "unchanged";
    const PeakMemory peak;
    EXPECT_FALSE(m_reader.ReadHandedOverHeader(header));
    ExpectSmallGrowth(peak);
    // A failed header read leaves the header as it was.
    EXPECT_EQ(header.version, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EndlessInputTest,
    testing::Values(EndlessCase{"EndlessLine", "", "A"},
                    EndlessCase{"EndlessZeros", "", std::string(1, '\0')},
                    EndlessCase{"EndlessBlanks", "", " \t"},
                    EndlessCase{"LabelLinesThenNoLineEnd",
                                JoinLines(std::vector<std::string>(3, Row("S", "pocket"))),
                                "text "}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Detection on line patterns. ---

struct DetectCase {
    const char* name;
    std::vector<std::string> lines;
    // No value means detection is expected to find no format.
    std::optional<LabelFormat> expected;
};

class DetectFormatTest : public testing::TestWithParam<DetectCase> {};

TEST_P(DetectFormatTest, FindsTheFormat) {
    std::istringstream input(JoinLines(GetParam().lines));
    LabelTextReader reader(input);
    // Both outputs start at SL6, so an unchanged detected on failure and the SL4 header format
    // written without a header can both be seen.
    LabelFormat detected = LabelFormat::SL6, headerFormat = LabelFormat::SL6;
    const bool found = reader.DetectFormat(false, detected, headerFormat);
    ASSERT_EQ(found, GetParam().expected.has_value());
    if (found) {
        EXPECT_EQ(detected, *GetParam().expected);
    } else {
        EXPECT_EQ(detected, LabelFormat::SL6) << "a failed detection must not change it";
    }
    EXPECT_EQ(headerFormat, LabelFormat::SL4);
}

std::vector<std::string> Lines(size_t count, const std::string& line) {
    // count copies of line.
    return std::vector<std::string>(count, line);
}

std::vector<std::string> With(std::vector<std::string> lines, size_t number,
                              const std::string& line) {
    // number counts from 1; missing lines up to it are added empty.
    lines.resize(std::max(lines.size(), number));
    lines[number - 1] = line;
    return lines;
}

const std::string kPocketLine = Row("S", "pocket");

INSTANTIATE_TEST_SUITE_P(
    Patterns, DetectFormatTest,
    testing::Values(
        DetectCase{"NineCharacterLineIsSP1", {" ABCDEFGH", kPocketLine}, LabelFormat::SP1},
        DetectCase{"TenCharacterLineIsPocket", Lines(4, " ABCDEFGH1"), LabelFormat::SLB},
        DetectCase{"FourLinesAreSLB", Lines(4, kPocketLine), LabelFormat::SLB},
        DetectCase{"FiveLinesAreSL4", Lines(5, kPocketLine), LabelFormat::SL4},
        DetectCase{"TrailingBlankLinesDoNotCount", With(Lines(4, kPocketLine), 15, "  \t"),
                   LabelFormat::SLB},
        DetectCase{"Line11TextIsSL6", With(Lines(1, kPocketLine), 11, " x"), LabelFormat::SL6},
        DetectCase{"SixteenLinesCanBeSL6", Lines(16, kPocketLine), LabelFormat::SL6},
        DetectCase{"SeventeenLinesAreTooMany", Lines(17, kPocketLine), std::nullopt},
        DetectCase{"BlankLine11IsNotSL6", With(With(Lines(10, kPocketLine), 11, ""), 17, " x"),
                   LabelFormat::SL4},
        DetectCase{"OnlyEighteenLinesAreLookedAt",
                   With(With(Lines(1, kPocketLine), 11, " x"), 19, " y"), LabelFormat::SL6},
        DetectCase{"CutBytesMakeLinesBlank",
                   Lines(6, " \x1D"
                            "ABC  \xC5 pocket"),
                   std::nullopt},
        DetectCase{
            "BlanksUpToTheLongestLineMakeLine11Blank",
            With(Lines(10, kPocketLine), 11, std::string(labeltext::kLongestLine, ' ') + "beyond"),
            LabelFormat::SL4},
        DetectCase{"LongLineAmongTheFirstIsCut",
                   With(Lines(5, kPocketLine), 2, kPocketLine + std::string(100'000, 'x')),
                   LabelFormat::SL4},
        DetectCase{"HeadPastTheDetectionBytesHoldsNoLabels",
                   With(Lines(5, kPocketLine), 2,
                        kPocketLine + std::string(LabelTextReader::kDetectionBytes, 'x')),
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DetectFormat, LeavesTheFileAtItsStartForReading) {
    std::istringstream input(JoinLines(With(Lines(5, kPocketLine), 12, "")));
    LabelTextReader reader(input);
    LabelRecord record;
    // These two reads take the input to its end before detection is tried.
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::LabelRead);
    ASSERT_EQ(reader.ReadImportLabel(LabelFormat::SL4, record), ImportReadResult::NoLabelLeft);
    LabelFormat detected = LabelFormat::SP1, headerFormat = LabelFormat::SP1;
    ASSERT_TRUE(reader.DetectFormat(false, detected, headerFormat));
    // Detection rewinds to the start, so the label is read again after it.
    EXPECT_EQ(reader.ReadImportLabel(detected, record), ImportReadResult::LabelRead);
}

TEST(DetectFormat, ReadErrorFindsNoLabels) {
    const std::string text = JoinLines(Lines(12, kPocketLine));
    // Storage that fails halfway through the block makes detection find no labels rather than
    // report a format.
    FailingBuffer buffer(text, text.size() / 2);
    std::istream input(&buffer);
    LabelTextReader reader(input);
    LabelFormat detected = LabelFormat::SL4, headerFormat;
    EXPECT_FALSE(reader.DetectFormat(false, detected, headerFormat));
}

} // namespace
