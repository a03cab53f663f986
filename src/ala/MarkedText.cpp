/*
 * Rebuilds Unicode order from text whose marks come before their letter. Marks collect in
 * m_waiting until a letter arrives and takes them. A control, or the end of the text, turns them
 * into a LoneMarks unit. Finish then writes each unit's character followed by its marks.
 * Double-mark halves on neighbouring letters are joined by taking the second half out of the next
 * unit.
 */
#include "ala/MarkedText.h"

#include "ala/Marc8Tables.h"

#include <algorithm>

namespace ala {
namespace {

constexpr char32_t Replacement = 0xFFFD;

} // namespace

void MarkedText::AddMark(uint8_t mark, size_t offset) {
    AddUnicodeMark(AnselToUnicode(mark), offset);
}

void MarkedText::AddUnicodeMark(char32_t mark, size_t offset) {
    if (m_waiting.empty()) {
        // Only the offset of a group's first mark is kept.
        m_waitingOffset = offset;
    }
    m_waiting.push_back(mark);
}

void MarkedText::AddBase(char32_t c) {
    m_units.push_back(Unit{Kind::Base, c, std::move(m_waiting), m_waitingOffset});
    // Cleared after the move, because a moved-from string has no guaranteed contents.
    m_waiting.clear();
}

void MarkedText::AddControl(char32_t c) {
    // Flushed first, so waiting marks become their own unit before the control and never attach to
    // it.
    FlushLoneMarks();
    m_units.push_back(Unit{Kind::Control, c, {}, 0});
}

void MarkedText::FlushLoneMarks() {
    if (!m_waiting.empty()) {
        m_units.push_back(Unit{Kind::LoneMarks, 0, std::move(m_waiting), m_waitingOffset});
        m_waiting.clear();
    }
}

// Removes the first `secondHalf` among the marks of the unit, if that unit is a letter.
bool MarkedText::TakeSecondHalf(size_t unit, char32_t secondHalf) {
    if (unit >= m_units.size() || m_units[unit].kind != Kind::Base) {
        return false;
    }
    auto& marks = m_units[unit].marks;
    auto found = std::find(marks.begin(), marks.end(), secondHalf);
    if (found == marks.end()) {
        return false;
    }
    // Erased so that the second half is not written again when this unit's own marks are appended.
    marks.erase(found);
    return true;
}

void MarkedText::AppendMarks(size_t unit, std::u32string& text) {
    const char32_t ligatureFirst = AnselToUnicode(LigatureFirstHalf);
    const char32_t tildeFirst = AnselToUnicode(DoubleTildeFirstHalf);
    // For example, a first half on one letter and a second half on the next produce the first
    // letter followed by U+0361. A half with no partner on the next letter is written as it is.
    for (char32_t mark : m_units[unit].marks) {
        if (mark == ligatureFirst &&
            TakeSecondHalf(unit + 1, AnselToUnicode(LigatureSecondHalf))) {
            text.push_back(DoubleInvertedBreve);
        } else if (mark == tildeFirst &&
                   TakeSecondHalf(unit + 1, AnselToUnicode(DoubleTildeSecondHalf))) {
            text.push_back(DoubleTilde);
        } else {
            text.push_back(mark);
        }
    }
}

std::u32string MarkedText::Finish(LoneMarks loneMarks, std::vector<size_t>& loneMarkOffsets) {
    FlushLoneMarks();
    std::u32string text;
    for (size_t i = 0; i < m_units.size(); ++i) {
        Unit& unit = m_units[i];
        if (unit.kind != Kind::LoneMarks) {
            text.push_back(unit.character);
            AppendMarks(i, text);
            continue;
        }
        loneMarkOffsets.push_back(unit.markOffset);
        if (loneMarks == LoneMarks::OnSpace) {
            text.push_back(U' ');
            AppendMarks(i, text);
        } else {
            // The whole group becomes a single U+FFFD, and none of its marks are written.
            text.push_back(Replacement);
        }
    }
    m_units.clear();
    return text;
}

} // namespace ala
