#include "KeyCodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace recman {

namespace {

std::string EncodeInteger(std::span<const uint8_t> value, bool isSigned) {
    // Little-endian in, big-endian out; flipping the sign bit puts negatives first.
    std::string out(value.size(), '\0');
    for (size_t i = 0; i < value.size(); ++i) {
        out[i] = static_cast<char>(value[value.size() - 1 - i]);
    }
    if (isSigned && !out.empty()) {
        out[0] = static_cast<char>(static_cast<uint8_t>(out[0]) ^ 0x80);
    }
    return out;
}

std::string EncodeText(std::span<const uint8_t> value, bool caseInsensitive, bool zeroEnds) {
    size_t length = value.size();
    if (zeroEnds) {
        length = std::find(value.begin(), value.end(), 0) - value.begin();
    }
    std::string out(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<char>(caseInsensitive ? FoldCase(value[i]) : value[i]);
    }
    return out;
}

} // namespace

bool IsSupportedType(uint8_t type) {
    return type == KeyType::String || type == KeyType::Integer || type == KeyType::ZString ||
           type == KeyType::UnsignedBinary;
}

std::string EncodeValue(uint8_t type, bool caseInsensitive, std::span<const uint8_t> value) {
    switch (type) {
    case KeyType::Integer:
        return EncodeInteger(value, true);
    case KeyType::UnsignedBinary:
        return EncodeInteger(value, false);
    case KeyType::ZString:
        return EncodeText(value, caseInsensitive, true);
    default:
        return EncodeText(value, caseInsensitive, false);
    }
}

std::string EncodeKey(const KeySpec& key, std::span<const uint8_t> record) {
    std::vector<uint8_t> value(key.length, 0);
    if (key.Offset() < record.size()) {
        const size_t n = std::min<size_t>(key.length, record.size() - key.Offset());
        std::memcpy(value.data(), record.data() + key.Offset(), n);
    }
    return EncodeValue(key.EffectiveType(), key.IsCaseInsensitive(), value);
}

namespace {

int64_t ReadInteger(std::span<const uint8_t> v, bool isSigned) {
    uint64_t u = 0;
    for (size_t i = v.size(); i-- > 0;) {
        u = u << 8 | v[i];
    }
    if (isSigned && !v.empty() && v.size() < 8 && (v.back() & 0x80)) {
        u |= ~uint64_t{0} << (8 * v.size());
    }
    return static_cast<int64_t>(u);
}

int CompareText(std::span<const uint8_t> a, std::span<const uint8_t> b, bool caseInsensitive,
                bool zeroEnds) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        uint8_t ca = i < a.size() ? a[i] : 0;
        uint8_t cb = i < b.size() ? b[i] : 0;
        if (caseInsensitive) {
            ca = FoldCase(ca);
            cb = FoldCase(cb);
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (zeroEnds && ca == 0) {
            return 0;
        }
    }
    return 0;
}

} // namespace

int CompareValues(uint8_t type, bool caseInsensitive, std::span<const uint8_t> a,
                  std::span<const uint8_t> b) {
    switch (type) {
    case KeyType::Integer:
    case KeyType::UnsignedBinary: {
        const bool isSigned = type == KeyType::Integer;
        if (!isSigned) {
            const uint64_t ua = static_cast<uint64_t>(ReadInteger(a, false));
            const uint64_t ub = static_cast<uint64_t>(ReadInteger(b, false));
            return ua < ub ? -1 : (ua > ub ? 1 : 0);
        }
        const int64_t ia = ReadInteger(a, true);
        const int64_t ib = ReadInteger(b, true);
        return ia < ib ? -1 : (ia > ib ? 1 : 0);
    }
    case KeyType::ZString:
        return CompareText(a, b, caseInsensitive, true);
    default:
        return CompareText(a, b, caseInsensitive, false);
    }
}

} // namespace recman
