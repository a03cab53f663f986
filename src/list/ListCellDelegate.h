#pragma once

#include <QStyledItemDelegate>

// Draws the cells of a header list: every line of a cell on its own, left-aligned and cut with
// "..." when too wide, or right-aligned (showing its end) for a right-justified cell. A column
// not wider than one average character beyond the inset stays blank.
class ListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The height of one line of a cell in `metrics`' font.
    static int LineHeight(const QFontMetrics& metrics);
    // The height of a row of `lines` lines: rows of several lines get 4 pixels more.
    static int RowHeight(const QFontMetrics& metrics, int lines);

private:
    static void DrawCell(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                         const QString& text, bool rightJustified);
};
