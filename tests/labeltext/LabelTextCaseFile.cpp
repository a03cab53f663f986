#include "LabelTextCaseFile.h"

#include "store/LabelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

std::optional<LabelFormat> FormatOrNone(const std::string& name) {
    const std::optional<LabelFormat> format = FormatFromName(name);
    if (!format && name != "none") {
        ADD_FAILURE() << "unknown format " << name;
    }
    return format;
}

void ParseLine(const std::string& line, LabelTextCaseFile& file) {
    std::istringstream words(line);
    std::string keyword, argument;
    words >> keyword >> argument;
    if (keyword == "detect") {
        file.detects = true;
        file.detected = FormatOrNone(argument);
    } else if (keyword == "header") {
        file.headerFormat = FormatOrNone(argument);
    } else if (keyword == "read") {
        file.readFormat = FormatOrNone(argument).value_or(LabelFormat::SL4);
    } else if (keyword == "written") {
        file.writtenExact = argument == "exact";
    } else if (keyword == "label") {
        file.reads.push_back({ImportReadResult::LabelRead, {}});
    } else if (keyword == "malformed") {
        file.reads.push_back({ImportReadResult::Malformed, {}});
    } else if (keyword == "nolabel") {
        file.reads.push_back({ImportReadResult::NoLabelLeft, {}});
    } else {
        ADD_FAILURE() << "unknown line in " << file.folder << ": " << line;
    }
}

bool ParseField(const std::string& line, LabelTextCaseFile& file) {
    const size_t equals = line.find(" = ");
    if (equals == std::string::npos || file.reads.empty()) {
        return false;
    }
    std::string* text = TextByName(file.reads.back().label, line.substr(0, equals));
    if (!text) {
        return false;
    }
    *text = UnescapeText(line.substr(equals + 3));
    return true;
}

} // namespace

std::string LabelTextCaseFile::Input() const {
    return ReadFileBytes(folder / "input.txt");
}

LabelTextCaseFile LabelTextCaseFile::Load(const std::filesystem::path& folder) {
    LabelTextCaseFile file;
    file.folder = folder;
    std::istringstream lines(ReadFileBytes(folder / "expected.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() == '#' || ParseField(line, file)) {
            continue;
        }
        ParseLine(line, file);
    }
    return file;
}

std::filesystem::path LabelTextDataFolder() {
    return std::filesystem::path(TAGDESK_TEST_DATA) / "labeltext";
}

std::vector<std::string> LabelTextCaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(LabelTextDataFolder())) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string UnescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\n") == 0) {
            out += "\r\n";
            ++i;
        } else if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Row(const std::string& spine, const std::string& pocket) {
    std::string row = " " + spine;
    row.resize(std::max<size_t>(row.size(), 11), ' ');
    row += pocket;
    return row;
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineEnd) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += line + lineEnd;
    }
    return joined;
}

std::string* TextByName(LabelRecord& record, const std::string& name) {
    const std::pair<const char*, std::string*> fields[] = {
        {"Spine", &record.Spine},
        {"Pocket1Head", &record.Pocket1Head},
        {"Author1", &record.Author1},
        {"Title1", &record.Title1},
        {"Pocket2Head", &record.Pocket2Head},
        {"Author2", &record.Author2},
        {"Title2", &record.Title2},
    };
    for (const auto& [fieldName, text] : fields) {
        if (name == fieldName) {
            return text;
        }
    }
    return nullptr;
}
