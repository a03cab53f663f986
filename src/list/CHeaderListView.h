#pragma once

#include "CHeaderListModel.h"

#include <QTreeView>

#include <array>
#include <functional>
#include <string>

class CListHeaderCtrl;
class ListCellDelegate;

// A multi-select list of rows under a bar of column buttons. Rows are filled from texts with
// tab-separated columns; a header click sorts by that column; Shift and Ctrl extend the
// selection with the mouse and the keys, Space toggles the focus row, Ctrl+/ selects all.
class CHeaderListView : public QTreeView {
public:
    // The field of a row text that makes the next cell (and its column) right-justified.
    static constexpr const char* RightJustifiedMarker = "~~!RightJustified!~~";
    static constexpr int MaxColumns = 40;

    explicit CHeaderListView(QWidget* parent = nullptr);
    ~CHeaderListView() override;

    // Fills `line` of `row` from `text` (columns separated by tabs, the marker field taking
    // no column), gives the row `key` and appends it. True when at least one cell was set; a
    // row without any cell is not added.
    bool AddRow(CListRow row, const std::string& text, int32_t key, int line = 0);
    // Writes the first line of the row at `index` anew from `text`, as AddRow reads it.
    void SetRowText(int index, const std::string& text);
    // Adds a column at the right with `caption`, `characters` average characters of the list
    // font wide unless `pixels` is given (the caption's length when both are 0). False for an
    // empty caption, a 41st column or a width of 0.
    bool AddColumn(const QString& caption, int characters, int pixels = 0);
    // Width in pixels of column `index`; 0 for a column that does not exist.
    int GetColumnWidth(int index) const;
    QString GetColumnCaption(int index) const;
    bool IsColumnRightJustified(int index) const;
    void SetColumnRightJustified(int index, bool rightJustified);

    // Sorts by `column`; with `switchDirection` the column's direction is flipped first (each
    // column starts at descending, so its first click asks for ascending). Rows already in the
    // asked order are reversed instead. The current row stays the same row.
    void SortByColumn(int column, bool repaint, bool switchDirection);

    // The current (focus) row's index, -1 when none; the number of rows.
    int GetCaret() const;
    int GetRowCount() const { return m_model->rowCount(); }
    // The keys of the selected rows, in list order.
    std::vector<int32_t> SelectedKeys() const;
    bool HasSelection() const;
    bool IsRowSelected(int index) const;
    // Makes the row at `index` the only selected one and the focus row.
    void SelectOnly(int index);

    // The font rows and captions are drawn and measured in.
    void SetListFont(const QFont& font);
    int AverageCharWidth() const;
    // The room the header and every row take, frame included.
    QSize DocumentSize() const;

    CHeaderListModel& Model() { return *m_model; }
    const CHeaderListModel& Model() const { return *m_model; }

    // Told when the selection, the focus row or the rows change.
    std::function<void()> onStateChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Enter with a row selected, or a double click on a row: derived views open the rows.
    virtual void OpenSelected() {}

private:
    // Sets the cells of `line` from a row text; the number of cells set.
    int FillLine(CListRow& row, const std::string& text, int line);
    bool HandleKey(QKeyEvent* event);
    void ToggleRow(int index);
    void SelectRange(int from, int to, int current);
    void StateChanged();
    // A press below the last row or right of the last column lands on the last row / column.
    QPoint OntoRows(const QPoint& point) const;

    CHeaderListModel* m_model;
    CListHeaderCtrl* m_header;
    ListCellDelegate* m_delegate;
    std::array<bool, MaxColumns> m_descending;
};
