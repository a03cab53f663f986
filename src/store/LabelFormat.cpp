#include "LabelFormat.h"

#include <array>

namespace {

constexpr std::array<LabelFormatInfo, 4> kFormats{{
    {LabelFormat::SL4, "SL4", "SL&4 - Spine, Two Four-line Pockets", 9, 2, 1, 2, 2},
    {LabelFormat::SL6, "SL6", "SL&6 - Spine, Two Six-line Pockets", 15, 2, 2, 3, 3},
    {LabelFormat::SLB, "SLB", "SL&B - Spine, One Four-line Pocket", 9, 1, 1, 2, 2},
    {LabelFormat::SP1, "SP1", "SP&1 - Spine", 9, 0, 0, 0, 0},
}};

} // namespace

const LabelFormatInfo& FormatInfo(LabelFormat format) {
    const auto index = static_cast<size_t>(format);
    return index < kFormats.size() ? kFormats[index] : kFormats[0];
}

std::optional<LabelFormat> FormatFromName(std::string_view name) {
    for (const auto& info : kFormats) {
        if (info.name == name) {
            return info.format;
        }
    }
    return std::nullopt;
}
