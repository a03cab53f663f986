#include "ListCellDelegate.h"

#include "CHeaderListModel.h"
#include "ElideText.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

int ListCellDelegate::LineHeight(const QFontMetrics& metrics) {
    return metrics.height() + metrics.leading() + 2;
}

int ListCellDelegate::RowHeight(const QFontMetrics& metrics, int lines) {
    return lines * LineHeight(metrics) + (lines == 1 ? 0 : 4);
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The focus mark is the view's, drawn across the whole row.
    panel.state &= ~QStyle::State_HasFocus;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, widget);

    const QStringList lines = index.data(CHeaderListModel::LinesRole).toStringList();
    const bool rightJustified = index.data(CHeaderListModel::RightJustifiedRole).toBool();
    const int lineHeight = LineHeight(option.fontMetrics);
    QRect lineRect(option.rect.left(), option.rect.top(), option.rect.width(), lineHeight);
    painter->save();
    painter->setFont(option.font);
    for (const QString& text : lines) {
        DrawCell(painter, option, lineRect, text, rightJustified);
        lineRect.translate(0, lineHeight);
    }
    painter->restore();
}

void ListCellDelegate::DrawCell(QPainter* painter, const QStyleOptionViewItem& option,
                                const QRect& rect, const QString& text, bool rightJustified) {
    if (text.isEmpty()) {
        return;
    }
    const int left = rect.left() + (rightJustified ? 4 : 2);
    const int right = rect.left() + rect.width();
    if (right - left <= option.fontMetrics.averageCharWidth()) {
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(QPalette::Active,
                                         selected ? QPalette::HighlightedText : QPalette::Text));
    if (rightJustified) {
        // A character's room before the next column, whose text starts at its very edge.
        const int gap = std::max(2, option.fontMetrics.averageCharWidth());
        const QRect room(left, rect.top(), right - gap - left, rect.height());
        painter->setClipRect(room);
        painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->setClipping(false);
        return;
    }
    const QRect room(left, rect.top(), right - left, rect.height());
    painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      ElideText(text, option.fontMetrics, room.width()));
}

QSize ListCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QStringList lines = index.data(CHeaderListModel::LinesRole).toStringList();
    int width = 0;
    for (const QString& text : lines) {
        width = std::max(width, option.fontMetrics.horizontalAdvance(text) + 4);
    }
    return {width, RowHeight(option.fontMetrics, std::max(1, static_cast<int>(lines.size())))};
}
