#include "Marc8SetCorpus.h"

#include "ala/Marc8SetData.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <set>

#include <unicode/utf8.h>

namespace {

const std::string Esc = "\x1B";

std::string Utf8(char32_t c) {
    char buffer[4];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
    return std::string(buffer, static_cast<size_t>(length));
}

std::string CodeBytes(const ala::SetTable& table, uint32_t code, uint8_t high) {
    std::string bytes;
    for (int shift = (table.width - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<char>(((code >> shift) & 0xFF) | high));
    }
    return bytes;
}

bool IsMark(const ala::SetEntry& e) {
    return (e.unicode & ala::SetEntryMarkBit) != 0;
}

char32_t Character(const ala::SetEntry& e) {
    return e.unicode & ~ala::SetEntryMarkBit;
}

std::string G0(const ala::SetTable& table) {
    return Esc + (table.width == 3 ? "$" : "(") + table.final;
}

std::string G1(const ala::SetTable& table) {
    return Esc + (table.width == 3 ? "$)" : ")") + table.final;
}

// The first letter of the set that is no ASCII look-alike: it carries the marks, and the
// text of letters starts with it, so the whole text stays in the set.
size_t FirstLetter(const ala::SetTable& table) {
    for (size_t i = 0; i < table.size; ++i) {
        if (!IsMark(table.entries[i]) && Character(table.entries[i]) >= 0x80) {
            return i;
        }
    }
    return 0;
}

// The character a code stands for after canonical decomposition of a singleton.
char32_t Canonical(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString(UChar32(c)), status);
    return decomposed.countChar32() == 1 ? static_cast<char32_t>(decomposed.char32At(0)) : c;
}

} // namespace

std::vector<SetText> EverySetCharacter(size_t eaccPerText) {
    std::vector<SetText> texts;
    for (const ala::SetTable& table : ala::Marc8SetTables()) {
        const size_t perText = table.width == 3 ? eaccPerText : table.size;
        SetText letters;
        size_t inText = 0;
        auto flush = [&] {
            if (inText > 0) {
                letters.stored = G0(table) + letters.stored + Esc + "(B";
                texts.push_back(letters);
            }
            letters = {};
            inText = 0;
        };
        const size_t first = FirstLetter(table);
        const ala::SetEntry& letter = table.entries[first];
        std::set<char32_t> seen;
        for (size_t n = 0; n < table.size; ++n) {
            const ala::SetEntry& e = table.entries[(first + n) % table.size];
            if (!seen.insert(Canonical(Character(e))).second) {
                texts.push_back({G0(table) + CodeBytes(table, e.code, 0) + Esc + "(B",
                                 Utf8(Character(e)), false});
                continue;
            }
            if (IsMark(e)) {
                texts.push_back({G0(table) + CodeBytes(table, e.code, 0) +
                                     CodeBytes(table, letter.code, 0) + Esc + "(B",
                                 Utf8(Character(letter)) + Utf8(Character(e)), true});
                continue;
            }
            letters.stored += CodeBytes(table, e.code, 0);
            letters.unicode += Utf8(Character(e));
            if (++inText == perText) {
                flush();
            }
        }
        flush();
    }
    return texts;
}

std::vector<std::string> EverySetCharacterAsG1(size_t eaccPerText) {
    std::vector<std::string> texts;
    for (const ala::SetTable& table : ala::Marc8SetTables()) {
        const size_t perText = table.width == 3 ? eaccPerText : table.size;
        std::string text;
        size_t inText = 0;
        for (size_t i = 0; i < table.size; ++i) {
            if (IsMark(table.entries[i])) {
                continue;
            }
            text += CodeBytes(table, table.entries[i].code, 0x80);
            if (++inText == perText || i + 1 == table.size) {
                texts.push_back("a" + G1(table) + text + Esc + ")E" + "\xE2" + "e");
                text.clear();
                inText = 0;
            }
        }
    }
    return texts;
}

std::vector<std::string> UndefinedSetCodes() {
    std::vector<std::string> texts;
    for (const ala::SetTable& table : ala::Marc8SetTables()) {
        if (table.width != 1) {
            continue;
        }
        size_t next = 0;
        for (uint32_t code = 0x21; code <= 0x7E; ++code) {
            if (next < table.size && table.entries[next].code == code) {
                ++next;
            } else {
                texts.push_back(G0(table) + static_cast<char>(code) + Esc + "(B");
            }
        }
    }
    return texts;
}
