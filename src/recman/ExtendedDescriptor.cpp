#include "ExtendedDescriptor.h"

namespace recman {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

uint16_t Get16(std::span<const uint8_t> in, size_t at) {
    return static_cast<uint16_t>(in[at] | in[at + 1] << 8);
}

} // namespace

void ExtendedDescriptor::AddTerm(uint8_t type, uint16_t offset, uint8_t comparison,
                                 Connector connector, std::string value) {
    m_terms.push_back({type, offset, comparison, connector, std::move(value)});
}

void ExtendedDescriptor::EndTerms() {
    if (!m_terms.empty()) {
        m_terms.back().connector = Last;
    }
}

void ExtendedDescriptor::AddField(uint16_t length, uint16_t offset) {
    m_fields.emplace_back(length, offset);
}

void ExtendedDescriptor::SetLimits(uint16_t rejectLimit, uint16_t recordLimit) {
    m_rejectLimit = rejectLimit;
    m_recordLimit = recordLimit;
}

std::vector<uint8_t> ExtendedDescriptor::Bytes(bool firstCall) const {
    std::vector<uint8_t> out;
    Put16(out, 0); // total length, filled in below
    out.push_back(firstCall ? 'U' : 'E');
    out.push_back(firstCall ? 'C' : 'G');
    Put16(out, m_rejectLimit);
    Put16(out, static_cast<uint16_t>(m_terms.size()));
    for (const auto& t : m_terms) {
        out.push_back(t.type);
        Put16(out, static_cast<uint16_t>(t.value.size()));
        Put16(out, t.offset);
        out.push_back(t.comparison);
        out.push_back(t.connector);
        out.insert(out.end(), t.value.begin(), t.value.end());
    }
    Put16(out, m_recordLimit);
    Put16(out, static_cast<uint16_t>(m_fields.size()));
    for (const auto& [length, offset] : m_fields) {
        Put16(out, length);
        Put16(out, offset);
    }
    const auto total = static_cast<uint16_t>(out.size());
    out[0] = static_cast<uint8_t>(total);
    out[1] = static_cast<uint8_t>(total >> 8);
    return out;
}

std::vector<std::span<const uint8_t>> ExtendedDescriptor::Records(std::span<const uint8_t> answer) {
    std::vector<std::span<const uint8_t>> records;
    if (answer.size() < 2) {
        return records;
    }
    const uint16_t count = Get16(answer, 0);
    size_t at = 2;
    for (uint16_t i = 0; i < count && at + 6 <= answer.size(); ++i) {
        const uint16_t length = Get16(answer, at);
        if (at + 6 + length > answer.size()) {
            break;
        }
        records.push_back(answer.subspan(at + 6, length));
        at += 6 + length;
    }
    return records;
}

} // namespace recman
