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
    if (ReadPreparedLines(blockSize, lines) == LineRead::Error) {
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
    if (!Rewind()) {
        return false;
    }
    HandedOverHeader header;
    if (hasHeader) {
        if (!ReadHandedOverHeader(header)) {
            return false;
        }
        headerFormat = header.format;
    }
    std::vector<std::string> lines;
    if (ReadPreparedLines(kDetectionLines, lines) == LineRead::Error) {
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
    std::array<std::string, 4> lines;
    for (std::string& line : lines) {
        if (ReadRawLine(line) == LineRead::Error) {
            return false;
        }
    }
    header = ParseHandedOverHeader(lines);
    return true;
}

bool LabelTextReader::AtEnd() {
    return m_input.peek() == std::istream::traits_type::eof();
}

LabelTextReader::LineRead LabelTextReader::ReadRawLine(std::string& line) {
    line.clear();
    std::getline(m_input, line);
    if (m_input.bad()) {
        return LineRead::Error;
    }
    if (m_input.fail()) {
        return LineRead::End;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return LineRead::Line;
}

LabelTextReader::LineRead LabelTextReader::ReadPreparedLines(size_t count,
                                                             std::vector<std::string>& lines) {
    std::string raw;
    while (lines.size() < count) {
        const LineRead read = ReadRawLine(raw);
        if (read != LineRead::Line) {
            return read;
        }
        lines.push_back(labeltext::PrepareLine(raw));
    }
    return LineRead::Line;
}

bool LabelTextReader::Rewind() {
    m_input.clear();
    m_input.seekg(0);
    return !m_input.fail();
}
