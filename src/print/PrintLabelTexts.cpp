/*
 * Prepares the texts of one label for the label printer. Each record text is cut to the lines its
 * format prints and ended with CR LF, and the head, author and title parts are joined into two
 * pocket texts. BuildLabelTexts picks the line counts and the pockets a format uses, ComposePocket
 * lays the parts out, and PrintOn passes the finished fields to the printer's PrintLabel in their
 * struct order.
 */
#include "PrintLabelTexts.h"

#include "CTagPressFont.h"
#include "store/LabelTextSteps.h"

#include <string_view>
#include <vector>

namespace {

// CR LF is both what Lines splits on and what ends every part.
constexpr std::string_view kBreak = "\r\n";

// The lines of a part, without their CR LF.
std::vector<std::string> Lines(const std::string& part) {
    // A trailing break adds no empty last line: "a\r\nb\r\n" gives "a" and "b", while "a\r\n\r\nb"
    // gives "a", "", "b". An empty part gives no lines.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < part.size()) {
        const size_t end = part.find(kBreak, at);
        const size_t stop = end == std::string::npos ? part.size() : end;
        lines.emplace_back(part, at, stop - at);
        at = end == std::string::npos ? part.size() : stop + kBreak.size();
    }
    return lines;
}

void AppendLine(std::string& pocket, const std::string& line) {
    pocket += line;
    pocket += kBreak;
}

// SL6 pockets: the head on two lines, the author on up to three, the title whole.
std::string ComposeSixLinePocket(const std::string& head, const std::string& author,
                                 const std::string& title) {
    std::string pocket;
    // A pocket with no text at all is eight line breaks.
    if (head.empty() && author.empty() && title.empty()) {
        for (int i = 0; i < 8; ++i) {
            pocket += kBreak;
        }
        return pocket;
    }
    if (head.empty()) {
        pocket += "\r\n\r\n";
    } else {
        // A non-empty part always yields at least one line ("\r\n" gives one empty line), so
        // lines[0] exists. The head is padded or cut to exactly two lines.
        const auto lines = Lines(head);
        AppendLine(pocket, lines[0]);
        AppendLine(pocket, lines.size() > 1 ? lines[1] : std::string());
    }
    if (author.empty()) {
        pocket += "\r\n\r\n";
    } else {
        // A one-line author becomes that line plus one blank line. Two or more lines become three,
        // with an empty third line when only two exist.
        const auto lines = Lines(author);
        AppendLine(pocket, lines[0]);
        if (lines.size() > 1) {
            AppendLine(pocket, lines[1]);
            AppendLine(pocket, lines.size() > 2 ? lines[2] : std::string());
        } else {
            pocket += kBreak;
        }
    }
    // The title goes in as given, already ended by CR LF from BuildLabelTexts; an empty title is
    // two empty lines.
    pocket += title.empty() ? std::string("\r\n\r\n") : title;
    return pocket;
}

} // namespace

std::string EnsureTrailingBreak(const std::string& text) {
    // An empty text stays empty, so ComposePocket still treats it as a missing part.
    if (text.empty() || text.ends_with(kBreak)) {
        return text;
    }
    return text + std::string(kBreak);
}

std::string ComposePocket(const std::string& head, const std::string& author,
                          const std::string& title, int mode) {
    if (mode == 1) {
        return ComposeSixLinePocket(head, author, title);
    }
    std::string pocket;
    // In other modes the parts are joined as written. For example, three empty parts give
    // "\r\n\r\n\r\n".
    for (const std::string* part : {&head, &author, &title}) {
        pocket += part->empty() ? std::string(kBreak) : *part;
    }
    return pocket;
}

PrintTexts BuildLabelTexts(const LabelRecord& record, LabelFormat format) {
    // SL6 takes two head lines, three author and title lines and 15 spine lines; other formats
    // take one, two and 9. The first pocket is used by every format but SP1, and the second only
    // by SL4 and SL6. A pocket a format does not use still gets an all-empty layout.
    const bool six = format == LabelFormat::SL6;
    const int headLines = six ? 2 : 1;
    const int otherLines = six ? 3 : 2;
    const bool pocket1 = format != LabelFormat::SP1;
    const bool pocket2 = format == LabelFormat::SL4 || format == LabelFormat::SL6;
    auto part = [](bool taken, const std::string& text, int lines) {
        return taken ? EnsureTrailingBreak(KeepLines(text, lines)) : std::string();
    };
    PrintTexts texts;
    texts.spine = EnsureTrailingBreak(KeepLines(record.Spine, six ? 15 : 9));
    // ComposePocket treats mode 1 as the SL6 layout, so the format's number is passed straight
    // through.
    const int mode = static_cast<int>(format);
    texts.pocket1 = ComposePocket(part(pocket1, record.Pocket1Head, headLines),
                                  part(pocket1, record.Author1, otherLines),
                                  part(pocket1, record.Title1, otherLines), mode);
    texts.pocket2 = ComposePocket(part(pocket2, record.Pocket2Head, headLines),
                                  part(pocket2, record.Author2, otherLines),
                                  part(pocket2, record.Title2, otherLines), mode);
    // Copies are narrowed to 16 bits because PrintLabel takes them that way.
    texts.copies = static_cast<int16_t>(record.Copies);
    texts.extra1Text = record.Extra1Text;
    texts.extra2Text = record.Extra2Text;
    texts.extra1Numbers = record.Extra1Numbers;
    texts.extra2Numbers = record.Extra2Numbers;
    texts.format = static_cast<int16_t>(format);
    return texts;
}

int16_t PrintTexts::PrintOn(CTagPressFont& printer) const {
    return printer.PrintLabel(spine, pocket1, pocket2, copies, extra1Text, extra2Text,
                              extra1Numbers, extra2Numbers, format);
}
