/*
 * Turns a label printer's texts into the lines each label of a format holds, and turns those lines
 * back into label record fields. SplitTextLines breaks text at CR LF, a lone CR or a lone LF.
 * LayOutSet caps the spine and pockets at the stock's line counts from labelstock::SetOf, placing
 * extra lines at the spine's end. PrintedSet::ToRecord rejoins lines into fields by the positions
 * FormatInfo gives.
 */
#include "LabelSetLayout.h"

#include "LabelGeometry.h"
#include "store/LabelFormat.h"

#include <algorithm>

namespace {

LabelFormat Known(LabelFormat format) {
    const auto value = static_cast<int>(format);
    // Only the values 0 to 3 are kept. Anything else becomes SL4.
    return value >= 0 && value <= 3 ? format : LabelFormat::SL4;
}

std::vector<std::string> FirstLines(const std::string& text, int count) {
    std::vector<std::string> lines = SplitTextLines(text);
    // A negative count keeps no lines. The resize only ever shrinks.
    lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(count, 0))));
    return lines;
}

// Lines [first, first + count) joined by CR LF, without the empty lines at the end.
std::string JoinPart(const std::vector<std::string>& lines, size_t first, int count) {
    // Only trailing empty lines are dropped. For example, lines {"a", "", "b", ""} with first 1
    // and count 3 give "\r\nb".
    size_t end = std::min(lines.size(), first + static_cast<size_t>(count));
    while (end > first && lines[end - 1].empty()) {
        --end;
    }
    std::string text;
    for (size_t i = first; i < end; ++i) {
        if (i > first) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

} // namespace

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is consumed as one break. For example, "\r\r" gives two empty lines, while "a\r\n"
        // gives just "a". Empty text gives no lines.
        start = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
    return lines;
}

PrintedSet LayOutSet(LabelFormat format, const std::string& spine, const std::string& pocket1,
                     const std::string& pocket2, const std::vector<std::string>& extraLines) {
    PrintedSet set;
    set.format = Known(format);
    const labelstock::SetGeometry& geometry = labelstock::SetOf(set.format);
    const auto spineLines = static_cast<size_t>(geometry.spineLines);
    set.spine = SplitTextLines(spine);
    if (!extraLines.empty()) {
        // Trailing empty spine lines go first, so the extras follow the last line with text.
        while (!set.spine.empty() && set.spine.back().empty()) {
            set.spine.pop_back();
        }
        const size_t extras = std::min(extraLines.size(), spineLines);
        set.spine.resize(std::min(set.spine.size(), spineLines - extras));
        set.spine.insert(set.spine.end(), extraLines.begin(),
                         extraLines.begin() + static_cast<std::ptrdiff_t>(extras));
    }
    set.spine.resize(std::min(set.spine.size(), spineLines));
    const std::string* pockets[] = {&pocket1, &pocket2};
    // Pockets beyond the format's pocketCount stay empty.
    for (int i = 0; i < geometry.pocketCount; ++i) {
        set.pockets[i] = FirstLines(*pockets[i], geometry.pocketLines);
    }
    return set;
}

LabelRecord PrintedSet::ToRecord() const {
    LabelRecord record;
    record.Spine = JoinPart(spine, 0, static_cast<int>(spine.size()));
    const LabelFormatInfo& info = FormatInfo(format);
    const auto head = static_cast<size_t>(info.headLines);
    const auto author = static_cast<size_t>(info.authorLines);
    std::string* fields[2][3] = {{&record.Pocket1Head, &record.Author1, &record.Title1},
                                 {&record.Pocket2Head, &record.Author2, &record.Title2}};
    // The author's last line may be the title's first: as on import, a line that starts
    // with a blank (or is empty) continues the author.
    const size_t shared = head + author - 1;
    for (int i = 0; i < info.pockets && i < 2; ++i) {
        const std::vector<std::string>& lines = pockets[i];
        // A pocket too short to reach the shared line counts as continuing the author.
        const bool continues =
            shared >= lines.size() || lines[shared].empty() || lines[shared].front() == ' ';
        const size_t titleFrom = continues ? shared + 1 : shared;
        *fields[i][0] = JoinPart(lines, 0, info.headLines);
        *fields[i][1] = JoinPart(lines, head, static_cast<int>(titleFrom - head));
        *fields[i][2] =
            JoinPart(lines, titleFrom, static_cast<int>(head + author + info.titleLines - titleFrom));
    }
    return record;
}
