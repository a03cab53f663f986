#include "CHeaderListFrame.h"

#include "CHeaderListView.h"

#include "registry/SettingsCatalogue.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStyle>

#include <cstdio>

CHeaderListFrame::CHeaderListFrame(std::optional<registry::Setting> placement)
    : m_placement(placement) {
    RestorePlacement();
}

CHeaderListFrame::~CHeaderListFrame() = default;

bool CHeaderListFrame::ParsePlacement(const std::string& text, QRect& rect) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &right, &bottom) != 4) {
        return false;
    }
    rect = QRect(left, top, right - left, bottom - top);
    return true;
}

void CHeaderListFrame::RestorePlacement() {
    std::string text;
    QRect rect;
    if (m_placement && registry::SettingsCatalogue::TryReadText(*m_placement, text) &&
        ParsePlacement(text, rect)) {
        setGeometry(rect);
    }
}

void CHeaderListFrame::SavePlacement() const {
    if (!m_placement) {
        return;
    }
    const QRect rect = isMinimized() || isMaximized() ? m_normalGeometry : geometry();
    if (!rect.isValid()) {
        return;
    }
    const std::string text = std::to_string(rect.left()) + ' ' + std::to_string(rect.top()) + ' ' +
                             std::to_string(rect.left() + rect.width()) + ' ' +
                             std::to_string(rect.top() + rect.height());
    registry::SettingsCatalogue::WriteText(*m_placement, text);
}

void CHeaderListFrame::SetListView(CHeaderListView* view) {
    m_view = view;
    setWidget(view);
}

void CHeaderListFrame::FitInto(QMdiArea* area) {
    if (!m_view || !area) {
        return;
    }
    const QSize frame = size() - m_view->size();
    QSize wanted = m_view->DocumentSize() + frame;
    const QSize room = area->viewport()->size();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (wanted.height() > room.height()) {
        wanted.rwidth() += scrollBar + 5;
    }
    if (wanted.width() > room.width()) {
        wanted.rheight() += scrollBar;
    }
    // Bars the view showed while it was smaller would each keep the other in view (one takes
    // the room the other needs): the view decides on its bars anew at its new size.
    const Qt::ScrollBarPolicy horizontal = m_view->horizontalScrollBarPolicy();
    const Qt::ScrollBarPolicy vertical = m_view->verticalScrollBarPolicy();
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The few pixels of slack never push the bottom edge out of the area.
    setGeometry(0, 0, std::min(wanted.width(), room.width()),
                std::min(wanted.height() + 5, room.height()));
    m_view->setHorizontalScrollBarPolicy(horizontal);
    m_view->setVerticalScrollBarPolicy(vertical);
}

void CHeaderListFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    NoteNormalGeometry();
}

void CHeaderListFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    NoteNormalGeometry();
}

void CHeaderListFrame::NoteNormalGeometry() {
    if (!isMinimized() && !isMaximized()) {
        m_normalGeometry = geometry();
    }
}

void CHeaderListFrame::closeEvent(QCloseEvent* event) {
    SavePlacement();
    QMdiSubWindow::closeEvent(event);
}
