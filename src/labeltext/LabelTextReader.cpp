#include "LabelTextReader.h"

#include "LabelBlockLayout.h"
#include "LabelTextLine.h"
#include "LabelTexts.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Detection looks at no more than the lines of the largest block.
constexpr size_t kDetectionLines = 18;
constexpr size_t kSL6LineToTest = 11;
constexpr size_t kMostSL6Lines = 16;
constexpr size_t kShortestPocketLine = 10;
constexpr size_t kFewestSL4Lines = 5;

bool AllBlank(const std::vector<std::string>& lines) {
    return std::all_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.empty(); });
}

// Guesses the format from the non-blank head of a file. A long second pocket shows SL6;
// spine-only lines show SP1; too few lines for a second pocket show SLB.
bool GuessFormat(const std::vector<std::string>& lines, LabelFormat& format) {
    const size_t count = lines.size();
    if (count >= kSL6LineToTest && !lines[kSL6LineToTest - 1].empty()) {
        format = LabelFormat::SL6;
        return count <= kMostSL6Lines;
    }
    if (lines.front().size() < kShortestPocketLine) {
        format = LabelFormat::SP1;
    } else {
        format = count < kFewestSL4Lines ? LabelFormat::SLB : LabelFormat::SL4;
    }
    return true;
}

} // namespace

LabelTextReader::LabelTextReader(std::istream& input) : m_input(input) {}

ImportReadResult LabelTextReader::ReadImportLabel(LabelFormat format, LabelRecord& record) {
    record = LabelRecord{};
    if (!labeltext::IsKnownFormat(format)) {
        return ImportReadResult::Malformed;
    }
    const auto blockSize = static_cast<size_t>(labeltext::BlockSize(format));
    std::vector<std::string> lines;
    std::streamsize budget = kMostBytesPerRead;
    if (ReadPreparedLines(blockSize, lines, budget) == LineRead::Error) {
        return ImportReadResult::Malformed;
    }
    // The last block of a file may lack its last line.
    if (lines.size() + 1 >= blockSize) {
        record = labeltext::BuildLabel(format, lines);
        return ImportReadResult::LabelRead;
    }
    return AllBlank(lines) ? ImportReadResult::NoLabelLeft : ImportReadResult::Malformed;
}

bool LabelTextReader::DetectFormat(bool hasHeader, LabelFormat& detected,
                                   LabelFormat& headerFormat) {
    headerFormat = LabelFormat::SL4;
    std::vector<std::string> lines;
    if (!ReadDetectionLines(hasHeader, headerFormat, lines)) {
        return false;
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    LabelFormat guess = detected;
    if (lines.empty() || !GuessFormat(lines, guess) || !Rewind()) {
        return false;
    }
    detected = guess;
    return true;
}

bool LabelTextReader::ReadHandedOverHeader(HandedOverHeader& header) {
    std::streamsize budget = kMostBytesPerRead;
    return ReadHeader(header, budget);
}

bool LabelTextReader::AtEnd() {
    return m_input.peek() == std::istream::traits_type::eof();
}

LabelTextReader::LineRead LabelTextReader::ReadRawLine(std::string& line, std::streamsize& budget) {
    // Room for one byte past the longest line, so that a CR there is seen as the line's end.
    std::array<char, labeltext::kLongestLine + 2> kept;
    m_input.getline(kept.data(), static_cast<std::streamsize>(kept.size()), '\n');
    const std::streamsize count = m_input.gcount();
    budget -= count;
    const bool ended = !m_input.fail();
    if (m_input.bad() || (count == 0 && !ended)) {
        line.clear();
        return m_input.bad() ? LineRead::Error : LineRead::End;
    }
    // getline failed with bytes read only because the line is longer than what it keeps.
    if (!ended) {
        m_input.clear();
    }
    const bool tookLineEnd = ended && !m_input.eof();
    line.assign(kept.data(), static_cast<size_t>(count) - (tookLineEnd ? 1 : 0));
    if ((!ended && !SkipRestOfLine(budget)) || budget < 0) {
        return LineRead::Error;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    line.resize(std::min(line.size(), labeltext::kLongestLine));
    return LineRead::Line;
}

// Reads past what is left of a line too long to keep, holding none of it.
bool LabelTextReader::SkipRestOfLine(std::streamsize& budget) {
    if (budget <= 0) {
        return false;
    }
    m_input.ignore(budget, '\n');
    budget -= m_input.gcount();
    // Taking the whole budget leaves it open whether the line ended: call that too long.
    return !m_input.bad() && (budget > 0 || m_input.eof());
}

LabelTextReader::LineRead LabelTextReader::ReadPreparedLines(size_t count,
                                                             std::vector<std::string>& lines,
                                                             std::streamsize& budget) {
    std::string raw;
    while (lines.size() < count) {
        const LineRead read = ReadRawLine(raw, budget);
        if (read != LineRead::Line) {
            return read;
        }
        lines.push_back(labeltext::PrepareLine(raw));
    }
    return LineRead::Line;
}

bool LabelTextReader::ReadHeader(HandedOverHeader& header, std::streamsize& budget) {
    std::array<std::string, 4> lines;
    for (std::string& line : lines) {
        if (ReadRawLine(line, budget) == LineRead::Error) {
            return false;
        }
    }
    header = ParseHandedOverHeader(lines);
    return true;
}

// The header (when there is one) and the lines detection looks at, from the start of a file
// that starts as text; false when they cannot be read within kDetectionBytes.
bool LabelTextReader::ReadDetectionLines(bool hasHeader, LabelFormat& headerFormat,
                                         std::vector<std::string>& lines) {
    if (!Rewind() || !StartsAsText() || !Rewind()) {
        return false;
    }
    std::streamsize budget = kDetectionBytes;
    if (hasHeader) {
        HandedOverHeader header;
        if (!ReadHeader(header, budget)) {
            return false;
        }
        headerFormat = header.format;
    }
    return ReadPreparedLines(kDetectionLines, lines, budget) != LineRead::Error;
}

// Text files hold no zero bytes; label files, images and other binary files have them near
// their start. Leaves the position undefined.
bool LabelTextReader::StartsAsText() {
    std::array<char, kTextTestBytes> block;
    m_input.read(block.data(), kTextTestBytes);
    if (m_input.bad()) {
        return false;
    }
    const auto end = block.begin() + m_input.gcount();
    return std::find(block.begin(), end, '\0') == end;
}

bool LabelTextReader::Rewind() {
    m_input.clear();
    m_input.seekg(0);
    return !m_input.fail();
}
