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

// The set that bytes 0x21-0x7E (G0) are read in.
enum class G0 { Ascii, Greek, Subscript, Superscript, Unreadable };

std::optional<G0> OneByteEscape(char final) {
    switch (final) {
    case 'g':
        return G0::Greek;
    case 'b':
        return G0::Subscript;
    case 'p':
        return G0::Superscript;
    case 's':
        return G0::Ascii;
    }
    return std::nullopt;
}

class Marc8Reader {
public:
    explicit Marc8Reader(std::string_view stored) : m_stored(stored) {}

    ConversionResult Read() {
        while (m_at < m_stored.size()) {
            if (m_stored[m_at] == Esc) {
                ReadEscape();
            } else {
                m_inStretch = ReadByte(static_cast<uint8_t>(m_stored[m_at]));
                ++m_at;
            }
        }
        return Finish();
    }

private:
    void Problem(ProblemKind kind, size_t offset) {
        const auto byte = static_cast<uint8_t>(m_stored[offset]);
        m_result.problems.push_back(ConversionProblem{kind, offset, byte});
    }

    void ReadEscape() {
        m_inStretch = false;
        const std::optional<EscapeSequence> escape = ReadEscapeSequence(m_stored, m_at);
        if (!escape) {
            Problem(ProblemKind::BrokenEscape, m_at);
            m_text.AddBase(Replacement);
            ++m_at;
            return;
        }
        Designate(*escape);
        m_at += escape->length;
    }

    void Designate(const EscapeSequence& escape) {
        const std::string_view into = escape.intermediates;
        if (into.empty() && OneByteEscape(escape.final)) {
            m_g0 = *OneByteEscape(escape.final);
        } else if (into == "(" || into == ",") {
            DesignateG0(escape.final == 'B');
        } else if (into == "$" || into == "$(" || into == "$,") {
            DesignateG0(false);
        } else if (into == ")" || into == "-") {
            DesignateG1(escape.final == 'E');
        } else if (into == "$)" || into == "$-") {
            DesignateG1(false);
        } else {
            Problem(ProblemKind::BrokenEscape, m_at);
            m_text.AddBase(Replacement);
        }
    }

    void DesignateG0(bool ascii) {
        m_g0 = ascii ? G0::Ascii : G0::Unreadable;
        if (!ascii) {
            Problem(ProblemKind::UnsupportedSet, m_at);
        }
    }

    void DesignateG1(bool ansel) {
        m_g1Ansel = ansel;
        if (!ansel) {
            Problem(ProblemKind::UnsupportedSet, m_at);
        }
    }

    // Reads one byte that is not ESC; returns whether it belongs to a stretch of text in a
    // set this program cannot read.
    bool ReadByte(uint8_t byte) {
        if (byte == 0) {
            Unknown();
        } else if (byte < 0x20 || byte == 0x7F) {
            m_text.AddControl(byte);
        } else if (byte == ' ') {
            m_text.AddBase(U' ');
        } else if (byte < 0x7F) {
            return ReadG0(byte);
        } else if (byte >= 0xA1 && byte <= 0xFE && !m_g1Ansel) {
            return Unreadable();
        } else {
            ReadAnsel(byte);
        }
        return false;
    }

    bool ReadG0(uint8_t byte) {
        switch (m_g0) {
        case G0::Ascii:
            m_text.AddBase(byte);
            return false;
        case G0::Greek:
            return ReadSpecial(SpecialSet::Greek, byte);
        case G0::Subscript:
            return ReadSpecial(SpecialSet::Subscript, byte);
        case G0::Superscript:
            return ReadSpecial(SpecialSet::Superscript, byte);
        case G0::Unreadable:
            return Unreadable();
        }
        return false;
    }

    bool ReadSpecial(SpecialSet set, uint8_t byte) {
        if (const char32_t c = SpecialSetToUnicode(set, byte)) {
            m_text.AddBase(c);
        } else {
            Unknown();
        }
        return false;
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
        std::stable_sort(m_result.problems.begin(), m_result.problems.end(),
                         [](const auto& a, const auto& b) { return a.offset < b.offset; });
        m_result.text = ToNfcUtf8(text);
        return std::move(m_result);
    }

    std::string_view m_stored;
    size_t m_at = 0;
    G0 m_g0 = G0::Ascii;
    bool m_g1Ansel = true;
    bool m_inStretch = false;
    MarkedText m_text;
    ConversionResult m_result;
};

} // namespace

ConversionResult Marc8ToUnicode(std::string_view stored) {
    return Marc8Reader(stored).Read();
}

} // namespace ala
