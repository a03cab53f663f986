#pragma once

#include <QString>

#include <string>
#include <string_view>

// One cell of a list row: the stored library text it was set from (trimmed) and whether it
// sits at the right edge of its column. The text as the list shows it is made from the stored
// text when it is first asked for and kept: a list of many thousand rows fills without
// converting a text that is never drawn or sorted by.
class CListCell {
public:
    CListCell() = default;
    CListCell(std::string_view stored, bool rightJustified)
        : m_stored(stored), m_rightJustified(rightJustified) {}

    // The cell's text in the display code.
    const QString& Text() const;
    bool IsRightJustified() const { return m_rightJustified; }

private:
    std::string m_stored;
    mutable QString m_text;
    mutable bool m_converted = false;
    bool m_rightJustified = false;
};
