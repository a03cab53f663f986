#include "LabelBlockLayout.h"

#include <array>
#include <span>

namespace labeltext {

namespace {

constexpr LineRole H1{1, LineTarget::Head};
constexpr LineRole A1{1, LineTarget::Author};
constexpr LineRole S1{1, LineTarget::AuthorOrTitle};
constexpr LineRole T1{1, LineTarget::Title};
constexpr LineRole H2{2, LineTarget::Head};
constexpr LineRole A2{2, LineTarget::Author};
constexpr LineRole S2{2, LineTarget::AuthorOrTitle};
constexpr LineRole T2{2, LineTarget::Title};
constexpr LineRole NO{};

constexpr std::array kSL4Lines{H1, A1, S1, T1, T1, H2, A2, S2, T2, T2};
constexpr std::array kSL6Lines{H1, H1, A1, A1, S1, T1, T1, T1, H2, H2, A2, A2, S2, T2, T2, T2};
constexpr std::array kSLBLines{H1, A1, S1, T1, T1, NO, NO, NO, NO, NO};
constexpr std::array kSP1Lines{NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO, NO};

struct BlockLayout {
    int blockSize;
    std::span<const LineRole> lines;
};

constexpr std::array<BlockLayout, 4> kLayouts{{
    {12, kSL4Lines},
    {18, kSL6Lines},
    {12, kSLBLines},
    {12, kSP1Lines},
}};

const BlockLayout* LayoutOf(LabelFormat format) {
    const auto index = static_cast<size_t>(format);
    return index < kLayouts.size() ? &kLayouts[index] : nullptr;
}

template <typename Record> auto* Field(Record& record, int pocket, LineTarget target) {
    using Text = decltype(&record.Spine);
    const bool first = pocket == 1;
    if (pocket != 1 && pocket != 2) {
        return Text{nullptr};
    }
    switch (target) {
    case LineTarget::Head:
        return first ? &record.Pocket1Head : &record.Pocket2Head;
    case LineTarget::Author:
        return first ? &record.Author1 : &record.Author2;
    case LineTarget::Title:
        return first ? &record.Title1 : &record.Title2;
    default:
        return Text{nullptr};
    }
}

} // namespace

bool IsKnownFormat(LabelFormat format) {
    return LayoutOf(format) != nullptr;
}

int BlockSize(LabelFormat format) {
    const BlockLayout* layout = LayoutOf(format);
    return layout ? layout->blockSize : 0;
}

int UsedLines(LabelFormat format) {
    const BlockLayout* layout = LayoutOf(format);
    return layout ? static_cast<int>(layout->lines.size()) : 0;
}

LineRole RoleOfLine(LabelFormat format, int line) {
    const BlockLayout* layout = LayoutOf(format);
    if (!layout || line < 1 || line > static_cast<int>(layout->lines.size())) {
        return {};
    }
    return layout->lines[static_cast<size_t>(line - 1)];
}

std::string* PocketField(LabelRecord& record, int pocket, LineTarget target) {
    return Field(record, pocket, target);
}

const std::string* PocketField(const LabelRecord& record, int pocket, LineTarget target) {
    return Field(record, pocket, target);
}

} // namespace labeltext
