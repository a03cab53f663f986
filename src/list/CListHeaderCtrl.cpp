#include "CListHeaderCtrl.h"

#include "ElideText.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace {

constexpr int kMinimumColumnWidth = 5;

} // namespace

CListHeaderCtrl::CListHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setMinimumSectionSize(kMinimumColumnWidth);
    setSectionsClickable(true);
    setSectionsMovable(false);
    setStretchLastSection(false);
    // The rows come in the order they were found until a column is clicked.
    setSortIndicatorShown(true);
    setSortIndicator(-1, Qt::AscendingOrder);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CListHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) {
        return;
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    // Qt marks ascending order with an arrow pointing down; the lists our users know point it
    // up for ascending and down for descending.
    if (option.sortIndicator == QStyleOptionHeader::SortDown) {
        option.sortIndicator = QStyleOptionHeader::SortUp;
    } else if (option.sortIndicator == QStyleOptionHeader::SortUp) {
        option.sortIndicator = QStyleOptionHeader::SortDown;
    }
    // The style would cut with its own ellipsis character; the list's captions end in "...".
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    option.text = ElideText(option.text, fontMetrics(), rect.width() - 2 * margin);
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}
