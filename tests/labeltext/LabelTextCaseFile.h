#pragma once

#include "labeltext/LabelTextReader.h"
#include "store/LabelRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One case folder of label text fixtures: input.txt, a label text file, and expected.txt,
// what reading it must give. expected.txt holds, one per line ('#' starts a comment):
//   detect SL4|SL6|SLB|SP1|none   what DetectFormat finds
//   header SL4|SL6|SLB|SP1        the file starts with a handed-over header naming that
//   read SL4|SL6|SLB|SP1          the format the labels are read with
//   written exact                 writing the labels in that format gives input.txt again
//   label                         a label follows, as "Field = text" lines; \n in a text
//                                 is a line break (CR LF), \xHH a byte; absent fields empty
//   malformed | nolabel           the next read gives Malformed or NoLabelLeft
struct LabelTextCaseFile {
    struct Read {
        ImportReadResult result = ImportReadResult::LabelRead;
        LabelRecord label;
    };

    std::filesystem::path folder;
    bool detects = false;
    std::optional<LabelFormat> detected;
    std::optional<LabelFormat> headerFormat;
    LabelFormat readFormat = LabelFormat::SL4;
    bool writtenExact = false;
    std::vector<Read> reads;

    std::string Input() const;

    // The case in `folder`; a malformed expected.txt fails the running test.
    static LabelTextCaseFile Load(const std::filesystem::path& folder);
};

// The folder that holds the label text fixtures.
std::filesystem::path LabelTextDataFolder();

// The names of the case folders, sorted.
std::vector<std::string> LabelTextCaseNames();

// The bytes of a file.
std::string ReadFileBytes(const std::filesystem::path& path);

// `text` with \n turned into CR LF and \xHH into the byte HH.
std::string UnescapeText(const std::string& text);

// A line of a label text file: `spine` in columns 2 to 9, `pocket` from column 12.
std::string Row(const std::string& spine, const std::string& pocket);

// Lines joined into a file, each ended by `lineEnd`.
std::string JoinLines(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n");

// The text of `record` called `name` ("Spine", "Pocket1Head", ...), or nullptr.
std::string* TextByName(LabelRecord& record, const std::string& name);
