/*
 * Maps characters between Unicode and the MARC-8 sets in both directions. ANSEL uses a 128-entry
 * table built at compile time and indexed by byte minus 0x80. The three one-byte-escape sets each
 * use a byte string and a character array that run in parallel. The ISO 2022 sets come from
 * Marc8SetTables(): reading binary-searches each table by code, and writing searches a reverse
 * index sorted by Unicode character. That index is built once and records which table each entry
 * came from, so the table order decides between sets that share a character.
 */
#include "ala/Marc8Tables.h"

#include "ala/Marc8SetData.h"
#include "ala/UnicodeText.h"

#include <algorithm>
#include <vector>

#include <array>
#include <string_view>

namespace ala {
namespace {

// ANSEL bytes 0x80-0xFF; 0 where the set defines nothing. The ligature and double tilde
// halves map to the Unicode half marks; pairing them is the reader's job.
constexpr std::array<char32_t, 128> MakeAnselTable() {
    // Slots left unset stay 0; the lookups below read 0 as "no character here".
    std::array<char32_t, 128> t{};
    // Only called with bytes 0x80 and above; for example, byte 0xE1 lands in slot 0x61.
    auto set = [&t](unsigned byte, char32_t c) { t[byte - 0x80] = c; };
    set(0x88, 0x0098), set(0x89, 0x009C), set(0x8D, 0x200D), set(0x8E, 0x200C);
    set(0xA1, 0x0141), set(0xA2, 0x00D8), set(0xA3, 0x0110), set(0xA4, 0x00DE);
    set(0xA5, 0x00C6), set(0xA6, 0x0152), set(0xA7, 0x02B9), set(0xA8, 0x00B7);
    set(0xA9, 0x266D), set(0xAA, 0x00AE), set(0xAB, 0x00B1), set(0xAC, 0x01A0);
    set(0xAD, 0x01AF), set(0xAE, 0x02BC), set(0xB0, 0x02BB), set(0xB1, 0x0142);
    set(0xB2, 0x00F8), set(0xB3, 0x0111), set(0xB4, 0x00FE), set(0xB5, 0x00E6);
    set(0xB6, 0x0153), set(0xB7, 0x02BA), set(0xB8, 0x0131), set(0xB9, 0x00A3);
    set(0xBA, 0x00F0), set(0xBC, 0x01A1), set(0xBD, 0x01B0), set(0xC0, 0x00B0);
    set(0xC1, 0x2113), set(0xC2, 0x2117), set(0xC3, 0x00A9), set(0xC4, 0x266F);
    set(0xC5, 0x00BF), set(0xC6, 0x00A1), set(0xC7, 0x00DF), set(0xC8, 0x20AC);
    set(0xE0, 0x0309), set(0xE1, 0x0300), set(0xE2, 0x0301), set(0xE3, 0x0302);
    set(0xE4, 0x0303), set(0xE5, 0x0304), set(0xE6, 0x0306), set(0xE7, 0x0307);
    set(0xE8, 0x0308), set(0xE9, 0x030C), set(0xEA, 0x030A), set(0xEB, 0xFE20);
    set(0xEC, 0xFE21), set(0xED, 0x0315), set(0xEE, 0x030B), set(0xEF, 0x0310);
    set(0xF0, 0x0327), set(0xF1, 0x0328), set(0xF2, 0x0323), set(0xF3, 0x0324);
    set(0xF4, 0x0325), set(0xF5, 0x0333), set(0xF6, 0x0332), set(0xF7, 0x0326);
    set(0xF8, 0x031C), set(0xF9, 0x032E), set(0xFA, 0xFE22), set(0xFB, 0xFE23);
    set(0xFE, 0x0313);
    return t;
}

// Evaluated at compile time, so lookups need no initialization at run time.
constexpr std::array<char32_t, 128> AnselTable = MakeAnselTable();

// The sub- and superscript sets hold the same ten digits and four signs.
constexpr std::string_view ScriptBytes = "0123456789()+-";
// Position i in each array matches position i in ScriptBytes, so the two script sets share the
// same bytes.
constexpr std::array<char32_t, 14> Superscripts = {0x2070, 0x00B9, 0x00B2, 0x00B3, 0x2074,
                                                   0x2075, 0x2076, 0x2077, 0x2078, 0x2079,
                                                   0x207D, 0x207E, 0x207A, 0x207B};
constexpr std::array<char32_t, 14> Subscripts = {0x2080, 0x2081, 0x2082, 0x2083, 0x2084,
                                                 0x2085, 0x2086, 0x2087, 0x2088, 0x2089,
                                                 0x208D, 0x208E, 0x208A, 0x208B};
constexpr std::string_view GreekBytes = "abc";
constexpr std::array<char32_t, 3> GreekLetters = {0x03B1, 0x03B2, 0x03B3};

// Finds the byte's position in `bytes` and returns the character at that position. For example,
// '+' sits at index 12 of ScriptBytes, so it yields entry 12 of the array. A byte not in the
// string yields 0.
template <size_t N>
char32_t Lookup(std::string_view bytes, const std::array<char32_t, N>& chars, uint8_t byte) {
    const size_t at = bytes.find(static_cast<char>(byte));
    return at == std::string_view::npos ? 0 : chars[at];
}

// Scans in array order and returns the first byte whose character matches.
template <size_t N>
std::optional<uint8_t> Find(std::string_view bytes, const std::array<char32_t, N>& chars,
                            char32_t c) {
    for (size_t i = 0; i < N; ++i) {
        if (chars[i] == c) {
            return static_cast<uint8_t>(bytes[i]);
        }
    }
    return std::nullopt;
}

} // namespace

char32_t AnselToUnicode(uint8_t byte) {
    // Bytes below 0x80 are not ANSEL and map to 0.
    return byte < 0x80 ? 0 : AnselTable[byte - 0x80];
}

bool IsAnselMark(uint8_t byte) {
    // In this table, ANSEL marks are the defined bytes from 0xE0 up.
    return byte >= 0xE0 && AnselToUnicode(byte) != 0;
}

bool IsAnselControl(uint8_t byte) {
    // In this table, the defined bytes below 0xA0 are the four controls.
    return byte < 0xA0 && AnselToUnicode(byte) != 0;
}

std::optional<uint8_t> UnicodeToAnsel(char32_t c) {
    for (size_t i = 0; i < AnselTable.size(); ++i) {
        // The `c != 0` test keeps U+0000 from matching the first unset slot, which would return
        // 0x80.
        if (AnselTable[i] == c && c != 0) {
            return static_cast<uint8_t>(0x80 + i);
        }
    }
    return std::nullopt;
}

char EscapeFinal(SpecialSet set) {
    switch (set) {
    case SpecialSet::Greek:
        return 'g';
    case SpecialSet::Subscript:
        return 'b';
    case SpecialSet::Superscript:
        return 'p';
    }
    // Reached only for a value outside the three enumerators.
    return BasicEscapeFinal;
}

char32_t SpecialSetToUnicode(SpecialSet set, uint8_t byte) {
    switch (set) {
    case SpecialSet::Greek:
        return Lookup(GreekBytes, GreekLetters, byte);
    case SpecialSet::Subscript:
        return Lookup(ScriptBytes, Subscripts, byte);
    case SpecialSet::Superscript:
        return Lookup(ScriptBytes, Superscripts, byte);
    }
    return 0;
}

std::optional<SpecialSetByte> UnicodeToSpecialSet(char32_t c) {
    // Tried in the order Greek, subscript, superscript. A character found in none of the arrays
    // yields nullopt.
    if (auto byte = Find(GreekBytes, GreekLetters, c)) {
        return SpecialSetByte{SpecialSet::Greek, *byte};
    }
    if (auto byte = Find(ScriptBytes, Subscripts, c)) {
        return SpecialSetByte{SpecialSet::Subscript, *byte};
    }
    if (auto byte = Find(ScriptBytes, Superscripts, c)) {
        return SpecialSetByte{SpecialSet::Superscript, *byte};
    }
    return std::nullopt;
}

namespace {

// A linear search by final byte; nullptr when no table has it.
const SetTable* FindTable(char final) {
    for (const SetTable& table : Marc8SetTables()) {
        if (table.final == final) {
            return &table;
        }
    }
    return nullptr;
}

// Every character of the ISO 2022 sets, sorted by character and then by the order of the
// sets, for writing. A character that normalization replaces by another (Greek numeral sign
// by modifier letter prime, Greek question mark by semicolon) is found under both.
struct ReverseEntry {
    char32_t unicode;
    // The position of the table in Marc8SetTables(), not its final byte.
    uint32_t table;
    uint32_t code;
};

const std::vector<ReverseEntry>& ReverseIndex() {
    // Built on the first call by a function-local static and kept for the life of the program. The
    // mark flag is stripped so that entries sort and compare by character alone.
    static const std::vector<ReverseEntry> index = [] {
        std::vector<ReverseEntry> entries;
        const std::span<const SetTable> tables = Marc8SetTables();
        for (uint32_t t = 0; t < tables.size(); ++t) {
            for (size_t i = 0; i < tables[t].size; ++i) {
                const SetEntry& e = tables[t].entries[i];
                const char32_t c = e.unicode & ~SetEntryMarkBit;
                entries.push_back({c, t, e.code});
                // A character whose canonical decomposition is a single other character is also
                // filed under that character. Text that arrives in NFD therefore still finds it.
                const std::u32string normalized = ToNfd(std::u32string(1, c));
                if (normalized.size() == 1 && normalized[0] != c) {
                    entries.push_back({normalized[0], t, e.code});
                }
            }
        }
        // stable_sort keeps entries with the same character in table order. UnicodeToIsoSet's
        // fallback to `first` relies on that order to pick the earliest table.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.unicode < b.unicode; });
        return entries;
    }();
    return index;
}

} // namespace

int IsoSetWidth(char final) {
    const SetTable* table = FindTable(final);
    return table ? table->width : 0;
}

std::optional<SetCharacter> IsoSetToUnicode(char final, uint32_t code) {
    const SetTable* table = FindTable(final);
    if (table == nullptr) {
        return std::nullopt;
    }
    const SetEntry* end = table->entries + table->size;
    // Binary search by code, which needs each table's entries to be sorted by code.
    const SetEntry* found = std::lower_bound(
        table->entries, end, code, [](const SetEntry& e, uint32_t c) { return e.code < c; });
    if (found == end || found->code != code) {
        return std::nullopt;
    }
    return SetCharacter{found->unicode & ~SetEntryMarkBit, (found->unicode & SetEntryMarkBit) != 0};
}

std::optional<IsoSetCode> UnicodeToIsoSet(char32_t c, char preferred) {
    const std::vector<ReverseEntry>& index = ReverseIndex();
    // Compares by character only, so the set and code of the probe entry do not matter.
    const auto [first, last] = std::equal_range(
        index.begin(), index.end(), ReverseEntry{c, 0, 0},
        [](const ReverseEntry& a, const ReverseEntry& b) { return a.unicode < b.unicode; });
    if (first == last) {
        return std::nullopt;
    }
    const std::span<const SetTable> tables = Marc8SetTables();
    // Takes the set in force when it holds the character, so a run of one script is not broken by
    // an escape into another set.
    auto chosen = std::find_if(first, last, [&](const ReverseEntry& e) {
        return tables[e.table].final == preferred;
    });
    if (chosen == last) {
        chosen = first;
    }
    // The mark flag is not stored in the index, so it is read back from the forward table. The
    // chosen code comes from that same table, so the lookup finds it.
    const bool mark = IsoSetToUnicode(tables[chosen->table].final, chosen->code)->mark;
    return IsoSetCode{tables[chosen->table].final, chosen->code, mark};
}

} // namespace ala
