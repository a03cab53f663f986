#include "ala/AlaDisplayToUnicode.h"

#include "ala/DisplayCode.h"
#include "ala/Marc8ToUnicode.h"

#include "ala/DisplayScripts.h"
#include "ala/Marc8Tables.h"
#include "ala/MarkedText.h"
#include "ala/UnicodeText.h"

namespace ala {
namespace {

constexpr char Esc = 0x1B;
constexpr char32_t Replacement = 0xFFFD;
constexpr std::string_view BackToAscii = "\x1B(B";

char32_t ScriptCharacter(SpecialSet set, const DisplayScript& script, uint8_t byte) {
    return SpecialSetToUnicode(set, static_cast<uint8_t>(script.characters[byte - script.first]));
}

// Display bytes whose glyph is not that of the ANSEL byte of the same value.
char32_t OwnGlyph(uint8_t byte) {
    switch (byte) {
    case 0xA0:
        return 0x00A0;
    case 0xC1:
        return 0x03B1;
    case 0xC2:
        return 0x03B2;
    case 0xC4:
        return 0x03B3;
    case 0xDC:
        return 0x25BA; // start of message
    case 0xDD:
        return 0x25C4; // end of message
    case 0xDE:
        return 0x00B6; // field terminator
    case 0xDF:
        return 0x2021; // subfield delimiter
    case 0xFC:
        return 0x25AE; // fill character
    }
    return 0;
}

char32_t DisplayCharacter(uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x7E) {
        return byte;
    }
    if (byte >= 0x80 && byte <= 0x8D) {
        return ScriptCharacter(SpecialSet::Superscript, DisplaySuperscripts, byte);
    }
    if (byte >= 0x90 && byte <= 0x9D) {
        return ScriptCharacter(SpecialSet::Subscript, DisplaySubscripts, byte);
    }
    if (const char32_t own = OwnGlyph(byte)) {
        return own;
    }
    if (byte >= DisplayedAnselSymbolsFirst &&
        byte < DisplayedAnselSymbolsFirst + AnselSymbolCount) {
        return AnselToUnicode(
            static_cast<uint8_t>(AnselSymbolsFirst + (byte - DisplayedAnselSymbolsFirst)));
    }
    const char32_t ansel = byte >= 0xA1 && byte <= 0xC8 ? AnselToUnicode(byte) : 0;
    return ansel != 0 ? ansel : Replacement;
}

bool IsLineControl(char byte) {
    return byte == '\t' || byte == '\n' || byte == '\r';
}

class DisplayReader {
public:
    explicit DisplayReader(std::string_view display) : m_display(display) {}

    std::string Read() {
        while (m_at < m_display.size()) {
            if (m_display[m_at] == Esc) {
                ReadEscape();
            } else {
                ReadByte();
            }
        }
        std::vector<size_t> loneMarks;
        return ToNfcUtf8(m_text.Finish(MarkedText::LoneMarks::OnSpace, loneMarks));
    }

private:
    void ReadByte() {
        const auto byte = static_cast<uint8_t>(m_display[m_at]);
        if (IsLineControl(m_display[m_at])) {
            m_text.AddControl(byte);
        } else if (IsAnselMark(byte)) {
            m_text.AddMark(byte, m_at);
        } else {
            m_text.AddBase(DisplayCharacter(byte));
        }
        ++m_at;
    }

    void ReadEscape() {
        const std::string_view rest = m_display.substr(m_at);
        if (rest.starts_with("\x1B$")) {
            ReadMultibyteRun();
        } else if (rest.starts_with(BackToAscii)) {
            m_at += BackToAscii.size();
        } else if (rest.starts_with("\x1B(")) {
            ReadOtherSetRun();
        } else {
            m_text.AddBase(Replacement); // an ESC the display code passed on as it was
            ++m_at;
        }
    }

    // ESC $, the designator and the characters: all bytes 0x21-0x7E; ESC ( B may close it.
    void ReadMultibyteRun() {
        const size_t start = m_at;
        m_at += 2;
        while (m_at < m_display.size() && m_display[m_at] >= 0x21 && m_display[m_at] <= 0x7E) {
            ++m_at;
        }
        AddStored(m_display.substr(start, m_at - start));
        if (m_display.substr(m_at).starts_with(BackToAscii)) {
            m_at += BackToAscii.size();
        }
    }

    // ESC ( and its final byte, then bytes of that set (and ANSEL bytes) up to the next escape.
    void ReadOtherSetRun() {
        const size_t start = m_at;
        m_at += 2;
        if (m_at < m_display.size() && m_display[m_at] != Esc) {
            ++m_at;
        }
        while (m_at < m_display.size() && m_display[m_at] != Esc) {
            ++m_at;
        }
        AddStored(m_display.substr(start, m_at - start));
    }

    // The display code hands runs of other sets on as they are stored; they are drawn as
    // MARC-8 reads them (a set MARC-8 does not define as one U+FFFD per stretch between
    // spaces). Control characters in them become their symbols or U+FFFD.
    void AddStored(std::string_view run) {
        const std::string text = Marc8ToUnicode(run).text;
        for (size_t at = 0; at < text.size();) {
            const auto c = static_cast<char32_t>(NextUtf8(text, at));
            if (c == '\t' || c == '\n' || c == '\r') {
                m_text.AddControl(c);
            } else if (c >= 0x1C && c <= 0x1F) {
                m_text.AddBase(OwnGlyph(static_cast<uint8_t>(0xC0 + c)));
            } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                m_text.AddBase(Replacement);
            } else {
                m_text.AddBase(c);
            }
        }
    }

    std::string_view m_display;
    size_t m_at = 0;
    MarkedText m_text;
};

} // namespace

std::string AlaDisplayToUnicode(std::string_view display) {
    return DisplayReader(display).Read();
}

} // namespace ala
