#include "ala/Marc8Cluster.h"

#include "ala/UnicodeText.h"

#include <algorithm>

namespace ala {
namespace {

constexpr char32_t Esc = 0x1B;

std::optional<Marc8Cluster> EncodeBase(char32_t c) {
    Marc8Cluster cluster;
    cluster.takesMarks = TakesMarks(c);
    if (c > 0 && c < 0x80 && c != Esc) {
        cluster.base = static_cast<uint8_t>(c);
        return cluster;
    }
    if (auto special = UnicodeToSpecialSet(c)) {
        cluster.set = special->set;
        cluster.base = special->byte;
        return cluster;
    }
    if (auto ansel = UnicodeToAnsel(c); ansel && !IsAnselMark(*ansel)) {
        cluster.base = *ansel;
        return cluster;
    }
    return std::nullopt;
}

bool HasMarkForm(char32_t mark) {
    const std::optional<uint8_t> ansel = UnicodeToAnsel(mark);
    return mark == DoubleInvertedBreve || mark == DoubleTilde || (ansel && IsAnselMark(*ansel));
}

// A double mark is written as its first half here and its second half on the next letter.
void AddMark(Marc8Cluster& cluster, char32_t mark) {
    if (mark == DoubleInvertedBreve) {
        cluster.marks.push_back(LigatureFirstHalf);
        cluster.nextMarks.push_back(LigatureSecondHalf);
    } else if (mark == DoubleTilde) {
        cluster.marks.push_back(DoubleTildeFirstHalf);
        cluster.nextMarks.push_back(DoubleTildeSecondHalf);
    } else {
        cluster.marks.push_back(*UnicodeToAnsel(mark));
    }
}

// A mark may join its letter in composition unless a mark of the same class stands between.
bool Unblocked(const std::u32string& marks, size_t at) {
    return std::none_of(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(at),
                        [&](char32_t m) { return CombiningClass(m) == CombiningClass(marks[at]); });
}

// ANSEL keeps o and u with horn as letters of their own: a mark MARC-8 lacks may still be
// held by composing it into the letter.
bool ComposeIntoBase(char32_t& base, std::u32string& marks, size_t at) {
    const char32_t composed = Unblocked(marks, at) ? ComposePair(base, marks[at]) : 0;
    if (composed == 0 || !EncodeBase(composed)) {
        return false;
    }
    base = composed;
    marks.erase(at, 1);
    return true;
}

} // namespace

bool TakesMarks(char32_t c) {
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0x200C && c != 0x200D;
}

std::optional<Marc8Cluster> EncodeMarc8Cluster(std::u32string_view cluster) {
    const std::u32string decomposed = ToNfd(cluster);
    if (decomposed.empty()) {
        return std::nullopt;
    }
    char32_t base = decomposed[0];
    std::u32string marks = decomposed.substr(1);
    for (size_t at = 0; at < marks.size();) {
        if (HasMarkForm(marks[at])) {
            ++at;
        } else if (!ComposeIntoBase(base, marks, at)) {
            return std::nullopt;
        }
    }
    std::optional<Marc8Cluster> result = EncodeBase(base);
    if (!result || (!marks.empty() && !result->takesMarks)) {
        return std::nullopt;
    }
    for (char32_t mark : marks) {
        AddMark(*result, mark);
    }
    return result;
}

} // namespace ala
