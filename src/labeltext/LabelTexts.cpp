#include "LabelTexts.h"

#include "LabelBlockLayout.h"
#include "LabelTextLine.h"

namespace labeltext {

namespace {

constexpr std::string_view kLineBreak{"\r\n"};

// The terminal marks a continued author line by indenting it, so a pocket text that is
// empty or starts with a blank belongs to the author.
LineTarget ResolveTarget(LabelFormat format, LineTarget target, std::string_view line) {
    if (target != LineTarget::AuthorOrTitle) {
        return target;
    }
    if (format == LabelFormat::SLB && line.size() < kPocketColumn) {
        return LineTarget::Title;
    }
    const std::string_view pocket = PocketText(line);
    return pocket.empty() || pocket.front() == ' ' ? LineTarget::Author : LineTarget::Title;
}

void AppendPocketText(LabelFormat format, int lineNumber, std::string_view line,
                      LabelRecord& record) {
    const LineRole role = RoleOfLine(format, lineNumber);
    const LineTarget target = ResolveTarget(format, role.target, line);
    if (std::string* field = PocketField(record, role.pocket, target)) {
        field->append(PocketText(line));
        field->append(kLineBreak);
    }
}

// SL4 keeps a blank spine line as an empty line; the other formats let it vanish.
void AppendSpineText(LabelFormat format, std::string_view line, std::string& spine) {
    spine.append(SpineText(line));
    if (format == LabelFormat::SL4) {
        spine.resize(spine.find_last_not_of(' ') + 1);
    } else {
        TrimTrailingWhiteSpaceInPlace(spine);
    }
    spine.append(kLineBreak);
}

void TrimTexts(LabelRecord& record) {
    for (std::string* text : {&record.Spine, &record.Pocket1Head, &record.Author1, &record.Title1,
                              &record.Pocket2Head, &record.Author2, &record.Title2}) {
        TrimTrailingWhiteSpaceInPlace(*text);
    }
}

} // namespace

LabelRecord BuildLabel(LabelFormat format, const std::vector<std::string>& blockLines) {
    LabelRecord record;
    static const std::string blank;
    for (int lineNumber = 1; lineNumber <= UsedLines(format); ++lineNumber) {
        const auto index = static_cast<size_t>(lineNumber - 1);
        const std::string& line = index < blockLines.size() ? blockLines[index] : blank;
        AppendPocketText(format, lineNumber, line, record);
        AppendSpineText(format, line, record.Spine);
    }
    if (record.Spine.starts_with(kLineBreak)) {
        record.Spine.erase(0, kLineBreak.size());
    }
    TrimTexts(record);
    return record;
}

} // namespace labeltext
