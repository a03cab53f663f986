#pragma once

#include "CListCell.h"

#include <cstdint>
#include <string_view>
#include <vector>

// One row of a header list: lines of cells, one cell per column, and the caller's key. Lines
// and cells grow one at a time, so line n or column n can be set only once 0 to n-1 exist.
class CListRow {
public:
    explicit CListRow(int32_t key = 0) : m_key(key) {}

    // Sets the cell from stored library text: trimmed, then turned into what the list shows.
    // False when `line` or `column` is below 0 or beyond the next one to be made.
    bool SetCellText(int line, int column, std::string_view stored, bool rightJustified);
    // The cell's text; empty when the line or cell does not exist.
    QString GetCellText(int line, int column) const;
    bool IsRightJustified(int line, int column) const;
    // The number of cells of the first line, -1 when the row has no line.
    int GetCellCount() const;
    int LineCount() const { return static_cast<int>(m_lines.size()); }

    int32_t GetKey() const { return m_key; }
    void SetKey(int32_t key) { m_key = key; }

private:
    const CListCell* Cell(int line, int column) const;

    int32_t m_key;
    std::vector<std::vector<CListCell>> m_lines;
};
