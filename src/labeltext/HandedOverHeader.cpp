#include "HandedOverHeader.h"

#include "store/LabelFormat.h"

#include <algorithm>

namespace {

constexpr std::string_view kVersionMarker = "!!@";
constexpr size_t kMarkedLineMinimum = 5;

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return upper;
}

std::string WithoutMarker(const std::string& line) {
    return line.substr(std::min(line.size(), kVersionMarker.size()));
}

} // namespace

LabelFormat HeaderFormat(std::string_view firstLine) {
    const std::string upper = ToUpperAscii(firstLine);
    for (LabelFormat format :
         {LabelFormat::SL4, LabelFormat::SL6, LabelFormat::SP1, LabelFormat::SLB}) {
        if (upper.find(FormatInfo(format).name) != std::string::npos) {
            return format;
        }
    }
    return LabelFormat::SL4;
}

HandedOverHeader ParseHandedOverHeader(const std::array<std::string, 4>& lines) {
    HandedOverHeader header;
    header.format = HeaderFormat(lines[0]);
    header.versionMarked =
        lines[1].find(kVersionMarker) != std::string::npos && lines[1].size() >= kMarkedLineMinimum;
    if (header.versionMarked) {
        header.version = WithoutMarker(lines[1]);
        header.downloadAddress = WithoutMarker(lines[2]);
        header.linkText = WithoutMarker(lines[3]);
    } else {
        header.version = lines[1];
        header.downloadAddress = lines[2];
        header.linkText = lines[3];
    }
    return header;
}
