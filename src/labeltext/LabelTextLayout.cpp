#include "LabelTextLayout.h"

#include "LabelBlockLayout.h"
#include "LabelTextLine.h"
#include "LabelTexts.h"
#include "store/LabelFormat.h"

#include <algorithm>

namespace {

using labeltext::LineTarget;

// The rows of a block that one pocket's texts may go to, from the top.
struct PocketRows {
    std::vector<size_t> head, author, title;
    size_t shared = 0; // the row that continues the author or starts the title
    bool hasShared = false;
};

struct BlockCells {
    std::vector<std::string> spine, pocket;
};

// Splits a text at its line breaks. CR LF is the separator, but a lone CR or LF must end a
// line too: written inside a row it would shift every row after it.
std::vector<std::string> SplitLines(std::string_view text, size_t maxLines) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < maxLines) {
        const auto breakAt =
            std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                         [](char c) { return c == '\r' || c == '\n'; });
        const auto end = static_cast<size_t>(breakAt - text.begin());
        lines.emplace_back(text.substr(start, end - start));
        start = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
    return lines;
}

PocketRows RowsOfPocket(LabelFormat format, int pocket) {
    PocketRows rows;
    for (int line = 1; line <= labeltext::UsedLines(format); ++line) {
        const labeltext::LineRole role = labeltext::RoleOfLine(format, line);
        const auto row = static_cast<size_t>(line - 1);
        if (role.pocket != pocket) {
            continue;
        }
        switch (role.target) {
        case LineTarget::Head:
            rows.head.push_back(row);
            break;
        case LineTarget::Author:
            rows.author.push_back(row);
            break;
        case LineTarget::Title:
            rows.title.push_back(row);
            break;
        case LineTarget::AuthorOrTitle:
            rows.shared = row;
            rows.hasShared = true;
            break;
        default:
            break;
        }
    }
    return rows;
}

void FillRows(const std::vector<std::string>& lines, size_t firstLine,
              const std::vector<size_t>& rows, std::vector<std::string>& cells) {
    for (size_t i = 0; i < rows.size() && firstLine + i < lines.size(); ++i) {
        cells[rows[i]] = lines[firstLine + i];
    }
}

// A line that continues the author must start with a blank, or it would be read as the
// start of the title.
std::string AsAuthorContinuation(const std::string& line) {
    return line.empty() || line.front() == ' ' ? line : " " + line;
}

// In SLB a shared row without pocket text reads as an empty first title line, so the title
// starts there whenever that row can carry its first line as it is.
bool TitleStartsInSharedRow(LabelFormat format, const std::vector<std::string>& title) {
    return format == LabelFormat::SLB && !title.empty() && !title.front().starts_with(' ');
}

void PlacePocket(LabelFormat format, const LabelRecord& record, int pocket,
                 std::vector<std::string>& cells) {
    const LabelFormatInfo& info = FormatInfo(format);
    const PocketRows rows = RowsOfPocket(format, pocket);
    const auto text = [&](LineTarget target, int maxLines) {
        return SplitLines(*labeltext::PocketField(record, pocket, target),
                          static_cast<size_t>(std::max(maxLines, 0)));
    };
    FillRows(text(LineTarget::Head, info.headLines), 0, rows.head, cells);
    const std::vector<std::string> author = text(LineTarget::Author, info.authorLines);
    const std::vector<std::string> title = text(LineTarget::Title, info.titleLines);
    FillRows(author, 0, rows.author, cells);
    size_t titleLine = 0;
    if (rows.hasShared && author.size() > rows.author.size()) {
        cells[rows.shared] = AsAuthorContinuation(author[rows.author.size()]);
    } else if (rows.hasShared && TitleStartsInSharedRow(format, title)) {
        cells[rows.shared] = title.front();
        titleLine = 1;
    }
    FillRows(title, titleLine, rows.title, cells);
}

// The first row's spine stays blank: the reader drops one leading line break from a
// spine, so a spine that starts with an empty line keeps it.
void PlaceSpine(LabelFormat format, const std::string& spine, std::vector<std::string>& cells) {
    const int maxLines = std::min(FormatInfo(format).spineLines, labeltext::UsedLines(format) - 1);
    const std::vector<std::string> lines = SplitLines(spine, static_cast<size_t>(maxLines));
    for (size_t i = 0; i < lines.size(); ++i) {
        cells[i + 1] = lines[i].substr(0, static_cast<size_t>(kSpineLineWidth));
    }
}

std::string JoinRow(const std::string& spine, const std::string& pocket) {
    std::string row(labeltext::kPocketColumn - 1, ' ');
    row.replace(labeltext::kSpineColumn - 1, spine.size(), spine);
    row.append(pocket);
    row.resize(labeltext::TrimTrailingWhiteSpace(row).size());
    return row;
}

bool SameUsedTexts(LabelFormat format, const LabelRecord& a, const LabelRecord& b) {
    const int pockets = FormatInfo(format).pockets;
    const bool pocket1 = pockets < 1 || (a.Pocket1Head == b.Pocket1Head && a.Author1 == b.Author1 &&
                                         a.Title1 == b.Title1);
    const bool pocket2 = pockets < 2 || (a.Pocket2Head == b.Pocket2Head && a.Author2 == b.Author2 &&
                                         a.Title2 == b.Title2);
    return a.Spine == b.Spine && pocket1 && pocket2;
}

// Reads the block back the way an import does, through the reader's own steps for each line
// and each block, so that the verdict cannot drift from the reader's rules. (The lines hold no
// line breaks, so they need no stream to be split again.)
bool ReadsBackSame(LabelFormat format, const LabelRecord& record,
                   const std::vector<std::string>& lines) {
    std::vector<std::string> prepared;
    prepared.reserve(lines.size());
    for (const std::string& line : lines) {
        prepared.push_back(labeltext::PrepareLine(line));
    }
    return SameUsedTexts(format, record, labeltext::BuildLabel(format, prepared));
}

} // namespace

LabelTextLayout LayOutLabel(LabelFormat format, const LabelRecord& record) {
    LabelTextLayout layout;
    const auto blockSize = static_cast<size_t>(labeltext::BlockSize(format));
    if (blockSize == 0) {
        return layout;
    }
    BlockCells cells{std::vector<std::string>(blockSize), std::vector<std::string>(blockSize)};
    PlaceSpine(format, record.Spine, cells.spine);
    for (int pocket = 1; pocket <= FormatInfo(format).pockets; ++pocket) {
        PlacePocket(format, record, pocket, cells.pocket);
    }
    for (size_t row = 0; row < blockSize; ++row) {
        layout.lines.push_back(JoinRow(cells.spine[row], cells.pocket[row]));
    }
    layout.exact = ReadsBackSame(format, record, layout.lines);
    return layout;
}
