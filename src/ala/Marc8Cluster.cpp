#include "ala/Marc8Cluster.h"

#include "ala/UnicodeText.h"

#include <algorithm>

namespace ala {
namespace {

constexpr char32_t Esc = 0x1B;

bool IsIsoSet(char set) {
    return IsoSetWidth(set) > 0;
}

std::optional<Marc8Char> EncodeBaseChar(char32_t c, char current) {
    if (c == ' ' || (c > 0 && c < 0x20 && c != Esc) || c == 0x7F) {
        return Marc8Char{AnySet, static_cast<uint32_t>(c)};
    }
    if (IsIsoSet(current)) {
        if (auto iso = UnicodeToIsoSet(c, current); iso && iso->final == current && !iso->mark) {
            return Marc8Char{iso->final, iso->code};
        }
    }
    if (c > 0x20 && c < 0x7F) {
        return Marc8Char{AsciiSet, static_cast<uint32_t>(c)};
    }
    if (auto special = UnicodeToSpecialSet(c)) {
        return Marc8Char{EscapeFinal(special->set), special->byte};
    }
    if (auto ansel = UnicodeToAnsel(c); ansel && !IsAnselMark(*ansel)) {
        return Marc8Char{AnselSet, *ansel};
    }
    if (auto iso = UnicodeToIsoSet(c); iso && !iso->mark) {
        return Marc8Char{iso->final, iso->code};
    }
    return std::nullopt;
}

// A mark is taken from the set of its letter when that set holds it (Hebrew points, Greek
// accents), else from ANSEL, else from whichever set holds it.
std::optional<Marc8Char> EncodeMark(char32_t mark, char baseSet) {
    if (IsIsoSet(baseSet)) {
        if (auto iso = UnicodeToIsoSet(mark, baseSet); iso && iso->final == baseSet && iso->mark) {
            return Marc8Char{iso->final, iso->code};
        }
    }
    if (auto ansel = UnicodeToAnsel(mark); ansel && IsAnselMark(*ansel)) {
        return Marc8Char{AnselSet, *ansel};
    }
    if (auto iso = UnicodeToIsoSet(mark); iso && iso->mark) {
        return Marc8Char{iso->final, iso->code};
    }
    return std::nullopt;
}

bool HasMarkForm(char32_t mark) {
    return mark == DoubleInvertedBreve || mark == DoubleTilde || EncodeMark(mark, AnySet);
}

// A combining character in Unicode that its set keeps as a character of its own, written after
// the letter (Arabic superscript alef).
std::optional<Marc8Char> EncodeSpacing(char32_t mark, char baseSet) {
    if (auto iso = UnicodeToIsoSet(mark, baseSet); iso && !iso->mark) {
        return Marc8Char{iso->final, iso->code};
    }
    return std::nullopt;
}

Marc8Char Ansel(uint8_t byte) {
    return Marc8Char{AnselSet, byte};
}

// A double mark is written as its first half here and its second half on the next letter.
void AddMark(Marc8Cluster& cluster, char32_t mark) {
    if (mark == DoubleInvertedBreve) {
        cluster.marks.push_back(Ansel(LigatureFirstHalf));
        cluster.nextMarks.push_back(Ansel(LigatureSecondHalf));
    } else if (mark == DoubleTilde) {
        cluster.marks.push_back(Ansel(DoubleTildeFirstHalf));
        cluster.nextMarks.push_back(Ansel(DoubleTildeSecondHalf));
    } else if (auto encoded = EncodeMark(mark, cluster.base.set)) {
        cluster.marks.push_back(*encoded);
    } else {
        cluster.after.push_back(*EncodeSpacing(mark, cluster.base.set));
    }
}

// A mark may join its letter in composition unless a mark of the same class stands between.
bool Unblocked(const std::u32string& marks, size_t at) {
    return std::none_of(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(at),
                        [&](char32_t m) { return CombiningClass(m) == CombiningClass(marks[at]); });
}

// Composes a mark into the letter when a set holds the composed letter whole.
bool ComposeIntoBase(char32_t& base, std::u32string& marks, size_t at, char current) {
    const char32_t composed = Unblocked(marks, at) ? ComposePair(base, marks[at]) : 0;
    if (composed == 0 || !EncodeBaseChar(composed, current)) {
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

std::optional<Marc8Cluster> EncodeMarc8Cluster(std::u32string_view cluster, char current) {
    // A syllable that a set holds whole (Hangul in EACC) is written whole even where the
    // letters it decomposes into are not.
    const std::u32string composed = ToNfc(cluster);
    if (composed.size() == 1 && composed[0] > 0x7F && !IsCombiningMark(composed[0])) {
        if (auto whole = EncodeBaseChar(composed[0], current)) {
            Marc8Cluster result;
            result.base = *whole;
            result.takesMarks = TakesMarks(composed[0]);
            return result;
        }
    }
    const std::u32string decomposed = ToNfd(cluster);
    if (decomposed.empty()) {
        return std::nullopt;
    }
    char32_t base = decomposed[0];
    std::u32string marks = decomposed.substr(1);
    for (size_t at = 0; at < marks.size();) {
        if (!ComposeIntoBase(base, marks, at, current)) {
            if (!HasMarkForm(marks[at]) && !EncodeSpacing(marks[at], AnySet)) {
                return std::nullopt;
            }
            ++at;
        }
    }
    const std::optional<Marc8Char> encoded = EncodeBaseChar(base, current);
    if (!encoded) {
        return std::nullopt;
    }
    Marc8Cluster result;
    result.base = *encoded;
    result.takesMarks = TakesMarks(base);
    if (!marks.empty() && !result.takesMarks) {
        return std::nullopt;
    }
    for (char32_t mark : marks) {
        AddMark(result, mark);
    }
    return result;
}

} // namespace ala
