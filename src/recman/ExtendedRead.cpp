#include "ExtendedRead.h"

#include "ByteOrder.h"
#include "KeyCodec.h"
#include "Status.h"

#include <algorithm>
#include <cstring>

namespace recman {

namespace {

constexpr uint8_t kEqual = 1, kGreater = 2, kLess = 3, kNotEqual = 4, kGreaterOrEqual = 5,
                  kLessOrEqual = 6;
constexpr uint8_t kCaseInsensitiveBit = 128;
constexpr uint8_t kAnd = 1, kOr = 2;

// Reads little-endian numbers and byte runs from the descriptor, remembering overruns.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : m_data(data) {}
    uint8_t U8() { return Has(1) ? m_data[m_at++] : 0; }
    uint16_t U16() {
        if (!Has(2)) {
            return 0;
        }
        m_at += 2;
        return ReadLE16(&m_data[m_at - 2]);
    }
    std::vector<uint8_t> Bytes(size_t n) {
        if (!Has(n)) {
            return {};
        }
        m_at += n;
        return {m_data.begin() + (m_at - n), m_data.begin() + m_at};
    }
    bool Ok() const { return m_ok; }
    size_t At() const { return m_at; }

private:
    bool Has(size_t n) {
        m_ok = m_ok && m_at + n <= m_data.size();
        return m_ok;
    }
    std::span<const uint8_t> m_data;
    size_t m_at = 0;
    bool m_ok = true;
};

bool ValidTerm(const FilterTerm& t) {
    if (!IsSupportedType(t.type) || t.length == 0 || t.comparison < kEqual ||
        t.comparison > kLessOrEqual) {
        return false;
    }
    const bool numeric = t.type == KeyType::Integer || t.type == KeyType::UnsignedBinary;
    return !numeric || t.length == 1 || t.length == 2 || t.length == 4 || t.length == 8;
}

bool ReadTerm(Reader& in, FilterTerm& t) {
    t.type = in.U8();
    t.length = in.U16();
    t.offset = in.U16();
    const uint8_t code = in.U8();
    t.connector = in.U8();
    t.caseInsensitive = code & kCaseInsensitiveBit;
    t.comparison = code & ~kCaseInsensitiveBit;
    t.value = in.Bytes(t.length);
    return in.Ok() && ValidTerm(t);
}

std::span<const uint8_t> FieldOf(std::span<const uint8_t> record, uint16_t offset, uint16_t length,
                                 std::vector<uint8_t>& scratch) {
    if (size_t{offset} + length <= record.size()) {
        return record.subspan(offset, length);
    }
    scratch.assign(length, 0);
    if (offset < record.size()) {
        std::memcpy(scratch.data(), record.data() + offset, record.size() - offset);
    }
    return scratch;
}

bool TermHolds(const FilterTerm& t, std::span<const uint8_t> record) {
    std::vector<uint8_t> scratch;
    const auto field = FieldOf(record, t.offset, t.length, scratch);
    const int c = CompareValues(t.type, t.caseInsensitive, field, t.value);
    switch (t.comparison) {
    case kEqual:
        return c == 0;
    case kGreater:
        return c > 0;
    case kLess:
        return c < 0;
    case kNotEqual:
        return c != 0;
    case kGreaterOrEqual:
        return c >= 0;
    default:
        return c <= 0;
    }
}

bool IsTextType(uint8_t type) {
    return type == KeyType::String || type == KeyType::ZString;
}

// The key values a term bounds, or false when its comparison cannot be mapped onto the key's
// order. `lower`/`upper` get encoded key values; records beyond them fail the term.
struct TermBound {
    std::optional<std::string> lower, upper;
    bool lowerExclusive = false, upperExclusive = false;
    bool exact = false; // the bounds accept exactly what the term accepts
};

bool BoundOfTerm(const FilterTerm& t, const KeySpec& key, TermBound& b) {
    if (t.offset != key.Offset() || t.length != key.length) {
        return false;
    }
    const uint8_t keyType = key.EffectiveType();
    const bool wantsLower =
        t.comparison == kEqual || t.comparison == kGreater || t.comparison == kGreaterOrEqual;
    const bool wantsUpper =
        t.comparison == kEqual || t.comparison == kLess || t.comparison == kLessOrEqual;
    if (!wantsLower && !wantsUpper) {
        return false;
    }
    const bool sameOrder =
        t.type == keyType && (!IsTextType(keyType) || t.caseInsensitive == key.IsCaseInsensitive());
    if (sameOrder) {
        const std::string v = EncodeValue(keyType, key.IsCaseInsensitive(), t.value);
        if (wantsLower) {
            b.lower = v;
            b.lowerExclusive = t.comparison == kGreater;
        }
        if (wantsUpper) {
            b.upper = v;
            b.upperExclusive = t.comparison == kLess;
        }
        b.exact = true;
        return true;
    }
    // A zero-terminated term over a fixed string key of the same case rule: the text up to the
    // term's zero, padded with zeros (from below) or 0xFF (from above), brackets every record
    // the term can accept.
    if (t.type == KeyType::ZString && keyType == KeyType::String &&
        t.caseInsensitive == key.IsCaseInsensitive()) {
        std::string prefix = EncodeValue(KeyType::ZString, t.caseInsensitive, t.value);
        if (wantsLower) {
            b.lower = prefix + std::string(key.length - prefix.size(), '\0');
        }
        if (wantsUpper) {
            b.upper = prefix + std::string(key.length - prefix.size(), '\xFF');
        }
        return true;
    }
    return false;
}

} // namespace

int ExtendedRequest::Parse(std::span<const uint8_t> buffer, ExtendedRequest& out,
                           bool answerInBuffer) {
    Reader in(buffer);
    const uint16_t total = in.U16();
    const auto signature = in.Bytes(2);
    if (!in.Ok() || total > buffer.size()) {
        return Status::IncorrectDescriptor;
    }
    ExtendedRequest r;
    if (signature == std::vector<uint8_t>{'U', 'C'}) {
        r.startAtCurrent = true;
    } else if (signature != std::vector<uint8_t>{'E', 'G'}) {
        return Status::IncorrectDescriptor;
    }
    r.rejectLimit = in.U16();
    const uint16_t termCount = in.U16();
    for (uint16_t i = 0; i < termCount; ++i) {
        FilterTerm t;
        if (!ReadTerm(in, t)) {
            return Status::IncorrectDescriptor;
        }
        const bool last = i + 1 == termCount;
        if (last ? t.connector != 0 : (t.connector != kAnd && t.connector != kOr)) {
            return Status::IncorrectDescriptor;
        }
        r.terms.push_back(std::move(t));
    }
    r.recordLimit = in.U16();
    const uint16_t fieldCount = in.U16();
    for (uint16_t i = 0; i < fieldCount; ++i) {
        ExtractField f;
        f.length = in.U16();
        f.offset = in.U16();
        r.fields.push_back(f);
    }
    if (!in.Ok() || in.At() != total || r.recordLimit == 0) {
        return Status::IncorrectDescriptor;
    }
    if (answerInBuffer && 2 + size_t{r.recordLimit} * r.ExtractedLength() > buffer.size()) {
        return Status::DataBufferTooShort;
    }
    out = std::move(r);
    return Status::Success;
}

bool ExtendedRequest::Accepts(std::span<const uint8_t> record) const {
    if (terms.empty()) {
        return true;
    }
    bool result = TermHolds(terms[0], record);
    for (size_t i = 1; i < terms.size(); ++i) {
        const uint8_t join = terms[i - 1].connector;
        // Left to right without precedence; a term whose outcome cannot change the result is
        // not looked at.
        if (join == kAnd && result) {
            result = TermHolds(terms[i], record);
        } else if (join == kOr && !result) {
            result = TermHolds(terms[i], record);
        }
    }
    return result;
}

size_t ExtendedRequest::ExtractedLength() const {
    size_t length = 6;
    for (const auto& f : fields) {
        length += f.length;
    }
    return length;
}

void ExtendedRequest::Extract(std::span<const uint8_t> record, std::string& out) const {
    std::vector<uint8_t> scratch;
    for (const auto& f : fields) {
        const auto bytes = FieldOf(record, f.offset, f.length, scratch);
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
}

KeyBounds ExtendedRequest::BoundsFor(const KeySpec& key) const {
    KeyBounds bounds;
    for (size_t i = 0; i + 1 < terms.size(); ++i) {
        if (terms[i].connector != kAnd) {
            return bounds;
        }
    }
    bounds.decideFilter = true;
    for (const auto& t : terms) {
        TermBound b;
        if (!BoundOfTerm(t, key, b)) {
            bounds.decideFilter = false;
            continue;
        }
        bounds.decideFilter = bounds.decideFilter && b.exact;
        if (b.lower && (!bounds.lower || *b.lower > *bounds.lower ||
                        (*b.lower == *bounds.lower && b.lowerExclusive))) {
            bounds.lower = b.lower;
            bounds.lowerExclusive = b.lowerExclusive;
        }
        if (b.upper && (!bounds.upper || *b.upper < *bounds.upper ||
                        (*b.upper == *bounds.upper && b.upperExclusive))) {
            bounds.upper = b.upper;
            bounds.upperExclusive = b.upperExclusive;
        }
    }
    return bounds;
}

} // namespace recman
