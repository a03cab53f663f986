#pragma once

#include "CListRow.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The rows of a header list and the captions of its columns, for the view above them. The
// first line of each row is what a column sorts by and what the display role gives; the lines
// role gives every line of a cell for drawing.
class CHeaderListModel : public QAbstractTableModel {
public:
    enum Role { LinesRole = Qt::UserRole + 1, RightJustifiedRole };

    explicit CHeaderListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Adds a column at the right end with `caption`.
    void AddColumn(const QString& caption);
    QString Caption(int column) const;
    bool IsColumnRightJustified(int column) const;
    void SetColumnRightJustified(int column, bool rightJustified);

    // While filling, rows are added without telling the views, which are told once at the end:
    // a list of many thousand rows fills in one step. The rows added are counted and found
    // from EndFill on; `expected` is room made for them beforehand.
    void BeginFill(size_t expected = 0);
    void EndFill();
    void AppendRow(CListRow row);
    void ReplaceRow(int index, CListRow row);
    void RemoveRow(int index);
    const CListRow& Row(int index) const { return m_rows[static_cast<size_t>(index)]; }
    // The index of the row with `key`, -1 when there is none.
    int FindRow(int32_t key) const;
    // The most lines any row has; the view sizes its rows by it.
    int MaxLineCount() const { return m_maxLines; }

    // Orders the rows by `column` (descending or ascending); rows that stand in that order
    // already are reversed instead. Selections and the current row follow their rows.
    // Returns whether the rows now stand in descending order.
    bool SortRows(int column, bool descending);

private:
    std::vector<QString> SortKeys(int column) const;
    void Reorder(const std::vector<size_t>& order);

    std::vector<CListRow> m_rows;
    QStringList m_captions;
    std::vector<bool> m_rightJustified;
    int m_maxLines = 1;
    bool m_filling = false;
    std::vector<CListRow> m_filled;
};
