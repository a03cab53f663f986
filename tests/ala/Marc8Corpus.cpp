#include "Marc8Corpus.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <random>

namespace {

// The ANSEL letters and symbols, and the marks with the Unicode character each stands for
// (for their canonical order), as the Library of Congress tables give them.
const std::string AnselLetters = "\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE"
                                 "\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBC\xBD"
                                 "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8";

struct Mark {
    char byte;
    char32_t unicode;
};

const std::vector<Mark> AnselMarks = {
    {'\xE0', 0x0309}, {'\xE1', 0x0300}, {'\xE2', 0x0301}, {'\xE3', 0x0302}, {'\xE4', 0x0303},
    {'\xE5', 0x0304}, {'\xE6', 0x0306}, {'\xE7', 0x0307}, {'\xE8', 0x0308}, {'\xE9', 0x030C},
    {'\xEA', 0x030A}, {'\xED', 0x0315}, {'\xEE', 0x030B}, {'\xEF', 0x0310}, {'\xF0', 0x0327},
    {'\xF1', 0x0328}, {'\xF2', 0x0323}, {'\xF3', 0x0324}, {'\xF4', 0x0325}, {'\xF5', 0x0333},
    {'\xF6', 0x0332}, {'\xF7', 0x0326}, {'\xF8', 0x031C}, {'\xF9', 0x032E}, {'\xFE', 0x0313},
};

const std::string Esc = "\x1B";

std::string InSet(char set, const std::string& bytes) {
    return Esc + set + bytes + Esc + "s";
}

void AddLetters(std::vector<std::string>& texts) {
    for (char letter : AnselLetters) {
        texts.push_back(std::string("x") + letter + "y " + letter + letter);
    }
    texts.push_back("Ex " + AnselLetters + " end");
}

void AddMarks(std::vector<std::string>& texts) {
    for (const Mark& mark : AnselMarks) {
        for (const char* base : {"a", "O", " ", "\xB5", "\xBC"}) {
            texts.push_back(std::string(1, mark.byte) + base);
        }
        texts.push_back("word" + std::string(1, mark.byte) + "s end");
        texts.push_back(InSet('g', mark.byte + std::string("a")));
        texts.push_back(InSet('p', mark.byte + std::string("2")));
    }
}

void AddStacks(std::vector<std::string>& texts) {
    const char* stacks[] = {
        "Vi\xF2\xE3"
        "et", // dot below, circumflex
        "\xE3\xE2"
        "e",         // circumflex, acute
        "\xE8\xE5u", // diaeresis, macron
        "\xF0\xE2"
        "c",         // cedilla, acute
        "\xF2\xE7s", // dot below, dot above
        "\xF3\xE2"
        "a",            // diaeresis below, acute: the acute composes past it
        "\xE2\xE3o",    // acute, circumflex: the second does not compose
        "\xF2\xE1\xBC", // o with horn, dot below and grave
        "\xF0\xE2\xBC", // o with horn, cedilla and acute
        "\xF2\xE3\xE2"
        "a", // three marks
        "\xE2\xE2"
        "a",            // the same mark twice
        "\xF2\xE5\xB5", // ae with dot below and macron
        "\x1Bg\xE2\xFE"
        "a\x1Bs", // acute and comma above on alpha
    };
    texts.insert(texts.end(), std::begin(stacks), std::end(stacks));
}

void AddEscapes(std::vector<std::string>& texts) {
    const std::vector<std::string> escaped = {
        "x" + InSet('p', "2") + "y",
        InSet('p', "0123456789()+-"),
        InSet('b', "0123456789()+-"),
        InSet('g', "abc"),
        "H" + InSet('b', "2") + "O",
        "E=mc" + InSet('p', "2"),
        Esc + "ga" + Esc + "p2" + Esc + "b3" + Esc + "s",
        InSet('g', "a") + " " + InSet('g', "b") + " " + InSet('g', "c"),
        InSet('p', "(1)") + "\xB1" + InSet('b', "-2"),
        "\xEBt\xEC"
        "s",
        "\xFAn\xFBg",
        "\xEBt\xEC\xE9s",
        "\xEBt\xEC\xEBs\xEC"
        "h",
        "\x88The\x89 title",
        "a\x8D"
        "b\x8E"
        "c",
    };
    texts.insert(texts.end(), escaped.begin(), escaped.end());
}

} // namespace

std::vector<std::string> ReferenceTexts() {
    std::vector<std::string> texts;
    AddLetters(texts);
    AddMarks(texts);
    AddStacks(texts);
    AddEscapes(texts);
    return texts;
}

std::vector<std::string> ProgramOnlyTexts() {
    return {
        "Line one\r\nLine two\r\n",
        "a\tb\x1F"
        "c\x1E\x1D\x1C\x01\x7F",
        InSet('p', "2") + "\r\n" + InSet('b', "3"),
        "\xEBts", // first half without second
        "t\xEC"
        "s", // second half without first
        "\xEBt\r\n\xEC"
        "s", // halves split by a line break
        "\xFA"
        "a b\xFB"
        "c",
        "\xE2"
        "a\r\n\xE8"
        "b",
    };
}

namespace {

class RandomTextMaker {
public:
    RandomTextMaker(uint32_t seed, bool withLineBreaks)
        : m_random(seed), m_withLineBreaks(withLineBreaks) {}

    std::string Make() {
        std::string text;
        char set = 's';
        const size_t units = Pick(12) + 1;
        for (size_t i = 0; i < units; ++i) {
            AddUnit(text, set);
        }
        if (set != 's') {
            text += Esc + "s";
        }
        return text;
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

    // One letter (with up to three marks) or a line break, with the escape its set needs.
    void AddUnit(std::string& text, char& set) {
        const size_t kind = Pick(m_withLineBreaks ? 7 : 6);
        if (kind == 6) {
            SwitchTo(text, set, 's');
            text += "\r\n";
            return;
        }
        const char wanted = kind == 3 ? 'g' : kind == 4 ? 'p' : kind == 5 ? 'b' : 's';
        SwitchTo(text, set, wanted);
        text += Marks();
        text += Letter(kind);
    }

    std::string Letter(size_t kind) {
        static const std::string ascii = "abcdefghijklmnopqrstuvwxyzAEIOUZ0123456789 .,;:-'()";
        static const std::string scripts = "0123456789()+-";
        switch (kind) {
        case 0:
        case 1:
            return std::string(1, ascii[Pick(ascii.size())]);
        case 2:
            return std::string(1, AnselLetters[Pick(AnselLetters.size())]);
        case 3:
            return std::string(1, "abc"[Pick(3)]);
        default:
            return std::string(1, scripts[Pick(scripts.size())]);
        }
    }

    // Up to three marks in canonical order (stable by combining class).
    std::string Marks() {
        std::vector<Mark> marks;
        for (size_t n = Pick(4); n > 0; --n) {
            marks.push_back(AnselMarks[Pick(AnselMarks.size())]);
        }
        std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
            return u_getCombiningClass(a.unicode) < u_getCombiningClass(b.unicode);
        });
        std::string bytes;
        for (const Mark& mark : marks) {
            bytes += mark.byte;
        }
        return bytes;
    }

    static void SwitchTo(std::string& text, char& set, char wanted) {
        if (set != wanted) {
            text += Esc + wanted;
            set = wanted;
        }
    }

    std::mt19937 m_random;
    bool m_withLineBreaks;
};

} // namespace

std::vector<std::string> RandomTexts(size_t count, uint32_t seed, bool withLineBreaks) {
    RandomTextMaker maker(seed, withLineBreaks);
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        texts.push_back(maker.Make());
    }
    return texts;
}
