#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// Text being read from byte code, where ANSEL non-spacing marks come before the letter they
// belong to, rebuilt in Unicode order (letter first, then its marks). A ligature or double
// tilde whose two halves sit on neighbouring letters becomes one double mark after the first
// letter; a half without its partner stays a Unicode half mark.
class MarkedText {
public:
    // What becomes of marks that no letter follows (before a control, or at the end).
    enum class LoneMarks {
        OnSpace,  // drawn over a space, as a spacing accent
        Replaced, // one U+FFFD in their place
    };

    // A mark (an ANSEL mark byte) read at byte `offset`; it waits for its letter.
    void AddMark(uint8_t mark, size_t offset);

    // The same for a mark of another set, given as its Unicode character.
    void AddUnicodeMark(char32_t mark, size_t offset);

    // A character that carries marks: the waiting marks go onto it.
    void AddBase(char32_t c);

    // A character that carries no marks (line break, tab, other control): the waiting marks
    // are left without a letter.
    void AddControl(char32_t c);

    // Ends the text and returns it in Unicode order (not yet normalized). `loneMarkOffsets`
    // receives the offset of the first mark of each group that found no letter.
    std::u32string Finish(LoneMarks loneMarks, std::vector<size_t>& loneMarkOffsets);

private:
    enum class Kind { Base, Control, LoneMarks };

    struct Unit {
        Kind kind = Kind::Base;
        char32_t character = 0;
        std::u32string marks;
        size_t markOffset = 0;
    };

    void FlushLoneMarks();
    bool TakeSecondHalf(size_t unit, char32_t secondHalf);
    void AppendMarks(size_t unit, std::u32string& text);

    std::vector<Unit> m_units;
    std::u32string m_waiting;
    size_t m_waitingOffset = 0;
};

} // namespace ala
