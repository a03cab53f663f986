#include "StoredLabel.h"

#include <algorithm>
#include <array>

namespace StoredLabel {

namespace {

void PutLE32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

int32_t GetLE32(std::span<const uint8_t> in, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        v |= uint32_t{in[at + i]} << (8 * i);
    }
    return static_cast<int32_t>(v);
}

// The texts in stored order.
std::array<std::string LabelRecord::*, 11> StoredOrder() {
    return {&LabelRecord::Spine,       &LabelRecord::Author1,      &LabelRecord::Title1,
            &LabelRecord::Pocket1Head, &LabelRecord::Pocket2Head,  &LabelRecord::Author2,
            &LabelRecord::Title2,      &LabelRecord::Extra1Text,   &LabelRecord::Extra1Numbers,
            &LabelRecord::Extra2Text,  &LabelRecord::Extra2Numbers};
}

} // namespace

std::string Flatten(const std::string& text) {
    std::string flat;
    flat.reserve(text.size());
    for (const char c : text) {
        if (c == '\r') {
            flat += ' ';
        } else if (c != '\n') {
            flat += c;
        }
    }
    return flat;
}

std::string SortText(const std::string& text) {
    std::string field = Flatten(text).substr(0, SortTextChars);
    field.resize(SortTextLength, '\0');
    return field;
}

std::vector<uint8_t> Build(int32_t key, const LabelRecord& label) {
    std::vector<uint8_t> out(FixedPartLength, 0);
    PutLE32(out, KeyOffset, key);
    const std::pair<size_t, const std::string*> sorts[] = {{SpineSortOffset, &label.Spine},
                                                           {Author1SortOffset, &label.Author1},
                                                           {Title1SortOffset, &label.Title1}};
    for (const auto& [offset, text] : sorts) {
        const std::string field = SortText(*text);
        std::copy(field.begin(), field.end(), out.begin() + static_cast<ptrdiff_t>(offset));
    }
    PutLE32(out, EditStatusOffset, label.EditStatus);
    PutLE32(out, PrintStatusOffset, label.PrintStatus);
    PutLE32(out, CopiesOffset, label.Copies);
    for (const auto member : StoredOrder()) {
        const std::string& text = label.*member;
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    return out;
}

LabelRecord Parse(std::span<const uint8_t> record) {
    LabelRecord label;
    if (record.size() < FixedPartLength) {
        return label;
    }
    label.EditStatus = GetLE32(record, EditStatusOffset);
    label.PrintStatus = GetLE32(record, PrintStatusOffset);
    label.Copies = GetLE32(record, CopiesOffset);
    auto at = record.begin() + FixedPartLength;
    for (const auto member : StoredOrder()) {
        const auto end = std::find(at, record.end(), 0);
        (label.*member).assign(at, end);
        at = end == record.end() ? end : end + 1;
    }
    return label;
}

std::string SortFieldText(std::span<const uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), 0);
    return {field.begin(), end};
}

} // namespace StoredLabel
