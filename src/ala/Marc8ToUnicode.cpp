/*
 * Decodes MARC-8 bytes into NFC UTF-8 in one pass, using a reader that tracks the sets designated
 * as G0 and G1. Escapes change those sets. Every other byte is routed by its range to ASCII,
 * ANSEL, a special set or an ISO 2022 set. Multibyte codes are built up across calls and thrown
 * away when an escape, a space, a control or the end of the text cuts them short. Characters and
 * marks go into MarkedText, which puts each mark after its letter at the end. Problems are
 * recorded with byte offsets and sorted by offset before returning.
 */
#include "ala/Marc8ToUnicode.h"

#include "ala/EscapeSequence.h"
#include "ala/Marc8Tables.h"
#include "ala/MarkedText.h"
#include "ala/UnicodeText.h"

#include <algorithm>
#include <optional>

namespace ala {
namespace {

constexpr char Esc = 0x1B;
constexpr char32_t Replacement = 0xFFFD;

// A set is named by the final byte of its escape: AsciiSet, AnselSet, 'g', 'b', 'p' (the
// sets of ESC g, ESC b, ESC p) or an ISO 2022 set; UnknownSet stands for a set this program
// does not know.
constexpr char UnknownSet = 0;

bool IsSpecialFinal(char final) {
    return final == 'g' || final == 'b' || final == 'p';
}

std::optional<SpecialSet> SpecialOf(char final) {
    switch (final) {
    case 'g':
        return SpecialSet::Greek;
    case 'b':
        return SpecialSet::Subscript;
    case 'p':
        return SpecialSet::Superscript;
    }
    return std::nullopt;
}

// Whether a designation of a one-byte set (ESC ( F, ESC ) F) names a set this program reads.
bool KnownOneByteSet(char final) {
    // ESC ( F and ESC ) F can designate only one-byte sets; three-byte sets need the '$' forms in
    // Designate.
    return final == AsciiSet || final == AnselSet || IsSpecialFinal(final) ||
           IsoSetWidth(final) == 1;
}

class Marc8Reader {
public:
    explicit Marc8Reader(std::string_view stored) : m_stored(stored) {}

    ConversionResult Read() {
        // m_inStretch carries over from one byte to the next, so one run of unreadable text
        // produces a single replacement.
        while (m_at < m_stored.size()) {
            if (m_stored[m_at] == Esc) {
                // An escape in the middle of a multibyte code ends that code as a problem before
                // the new set takes effect.
                DropPartialCode();
                ReadEscape();
            } else {
                m_inStretch = ReadByte(static_cast<uint8_t>(m_stored[m_at]));
                ++m_at;
            }
        }
        DropPartialCode();
        return Finish();
    }

private:
    void Problem(ProblemKind kind, size_t offset) {
        const auto byte = static_cast<uint8_t>(m_stored[offset]);
        m_result.problems.push_back(ConversionProblem{kind, offset, byte});
    }

    void ReadEscape() {
        m_inStretch = false;
        // A sequence that cannot be parsed costs one replacement, and reading resumes at the next
        // byte.
        const std::optional<EscapeSequence> escape = ReadEscapeSequence(m_stored, m_at);
        if (!escape) {
            Problem(ProblemKind::BrokenEscape, m_at);
            m_text.AddBase(Replacement);
            ++m_at;
            return;
        }
        // Designate runs while m_at still points at the ESC, so any problem it records carries the
        // escape's offset.
        Designate(*escape);
        m_at += escape->length;
    }

    void Designate(const EscapeSequence& escape) {
        const std::string_view into = escape.intermediates;
        const char final = escape.final;
        // ESC g, ESC b and ESC p have no intermediate byte and take G0 directly; ESC s returns G0
        // to ASCII.
        if (into.empty() && (IsSpecialFinal(final) || final == 's')) {
            m_g0 = final == 's' ? AsciiSet : final;
        } else if (into == "(" || into == ",") {
            m_g0 = Known(KnownOneByteSet(final), final);
        } else if (into == "$" || into == "$(" || into == "$,") {
            // A bare "$" designates G0, like "$(" and "$,", but it only accepts three-byte sets.
            m_g0 = Known(IsoSetWidth(final) == 3, final);
        } else if (into == ")" || into == "-") {
            m_g1 = Known(KnownOneByteSet(final), final);
        } else if (into == "$)" || into == "$-") {
            m_g1 = Known(IsoSetWidth(final) == 3, final);
        } else {
            Problem(ProblemKind::BrokenEscape, m_at);
            m_text.AddBase(Replacement);
        }
    }

    char Known(bool known, char final) {
        if (!known) {
            // The problem is reported once, at the escape. Bytes read later in an unknown set add
            // replacements without adding problems.
            Problem(ProblemKind::UnsupportedSet, m_at);
            return UnknownSet;
        }
        return final;
    }

    // Reads one byte that is not ESC; returns whether it belongs to a stretch of text in a
    // set this program cannot read.
    bool ReadByte(uint8_t byte) {
        // A NUL byte is read as a byte that means nothing, not as a control.
        if (byte == 0) {
            DropPartialCode();
            Unknown();
        } else if (byte < 0x20 || byte == 0x7F) {
            DropPartialCode();
            m_text.AddControl(byte);
        } else if (byte == ' ') {
            DropPartialCode();
            m_text.AddBase(U' ');
        } else if (byte < 0x7F) {
            return ReadInSet(m_g0, byte);
        } else if (byte >= 0xA1 && byte <= 0xFE) {
            return ReadInSet(m_g1, static_cast<uint8_t>(byte & 0x7F));
        } else {
            // 0x80-0xA0 and 0xFF are always read as ANSEL, whatever set G1 holds, so the ANSEL
            // controls are found even after a G1 switch.
            DropPartialCode();
            ReadAnsel(byte);
        }
        return false;
    }

    // Reads a byte (0x21-0x7E) of the set designated as G0 or G1.
    bool ReadInSet(char set, uint8_t byte) {
        // Switching between G0 and G1 in the middle of a code ends the partial code as unreadable.
        if (set != m_partialSet) {
            DropPartialCode();
        }
        if (set == AsciiSet) {
            m_text.AddBase(byte);
        } else if (set == AnselSet) {
            ReadAnsel(static_cast<uint8_t>(byte | 0x80));
        } else if (const std::optional<SpecialSet> special = SpecialOf(set)) {
            ReadSpecial(*special, byte);
        } else if (set == UnknownSet) {
            return Unreadable();
        } else {
            ReadIsoByte(set, byte);
        }
        return false;
    }

    // Multibyte codes are gathered byte by byte and read whole.
    void ReadIsoByte(char set, uint8_t byte) {
        if (m_partialLength == 0) {
            m_partialStart = m_at;
            m_partialSet = set;
            m_partialCode = 0;
        }
        // Bytes are shifted in high byte first. For example, 0x21 0x30 0x21 builds 0x213021, and
        // the lookup waits until the set's width is reached. One-byte sets are looked up at once.
        m_partialCode = m_partialCode << 8 | byte;
        if (++m_partialLength < static_cast<size_t>(IsoSetWidth(set))) {
            return;
        }
        const std::optional<SetCharacter> c = IsoSetToUnicode(set, m_partialCode);
        const size_t start = m_partialStart;
        m_partialLength = 0;
        m_partialSet = UnknownSet;
        if (!c) {
            // An undefined code is reported at its first byte, not at its last.
            Problem(ProblemKind::UnknownByte, start);
            m_text.AddBase(Replacement);
        } else if (c->mark) {
            m_text.AddUnicodeMark(c->unicode, start);
        } else {
            m_text.AddBase(c->unicode);
        }
    }

    // A multibyte code cut short by an escape, a space, a control or the end of the text.
    void DropPartialCode() {
        if (m_partialLength > 0) {
            Problem(ProblemKind::UnknownByte, m_partialStart);
            m_text.AddBase(Replacement);
            m_partialLength = 0;
            m_partialSet = UnknownSet;
        }
    }

    void ReadSpecial(SpecialSet set, uint8_t byte) {
        if (const char32_t c = SpecialSetToUnicode(set, byte)) {
            m_text.AddBase(c);
        } else {
            Unknown();
        }
    }

    void ReadAnsel(uint8_t byte) {
        const char32_t c = AnselToUnicode(byte);
        if (c == 0) {
            Unknown();
        } else if (IsAnselMark(byte)) {
            m_text.AddMark(byte, m_at);
        } else if (IsAnselControl(byte)) {
            m_text.AddControl(c);
        } else {
            m_text.AddBase(c);
        }
    }

    void Unknown() {
        Problem(ProblemKind::UnknownByte, m_at);
        m_text.AddBase(Replacement);
    }

    // One U+FFFD stands for a whole stretch of unreadable text.
    bool Unreadable() {
        // Only the first byte of a stretch adds U+FFFD. A space, a control or an escape makes
        // ReadByte return false or clears m_inStretch, so the next unreadable byte starts a new
        // stretch.
        if (!m_inStretch) {
            m_text.AddBase(Replacement);
        }
        return true;
    }

    ConversionResult Finish() {
        std::vector<size_t> loneMarks;
        const std::u32string text = m_text.Finish(MarkedText::LoneMarks::Replaced, loneMarks);
        for (size_t offset : loneMarks) {
            Problem(ProblemKind::MarkWithoutBase, offset);
        }
        // Lone-mark problems are added last, out of offset order. A stable sort by offset keeps
        // problems with the same offset in the order they were found.
        std::stable_sort(m_result.problems.begin(), m_result.problems.end(),
                         [](const auto& a, const auto& b) { return a.offset < b.offset; });
        // Composes letters with their marks, which MarkedText has already placed after the
        // letters.
        m_result.text = ToNfcUtf8(text);
        return std::move(m_result);
    }

    std::string_view m_stored;
    size_t m_at = 0;
    char m_g0 = AsciiSet;
    char m_g1 = AnselSet;
    // True while the bytes being read belong to an unreadable stretch.
    bool m_inStretch = false;
    // UnknownSet whenever m_partialLength is 0.
    char m_partialSet = UnknownSet;
    size_t m_partialLength = 0;
    size_t m_partialStart = 0;
    uint32_t m_partialCode = 0;
    MarkedText m_text;
    ConversionResult m_result;
};

} // namespace

ConversionResult Marc8ToUnicode(std::string_view stored) {
    return Marc8Reader(stored).Read();
}

} // namespace ala
