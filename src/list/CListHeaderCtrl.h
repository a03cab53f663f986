#pragma once

#include <QHeaderView>

// The bar of column buttons above a header list. Captions that do not fit are cut with "...";
// a column never gets narrower than 5 pixels.
class CListHeaderCtrl : public QHeaderView {
public:
    explicit CListHeaderCtrl(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
