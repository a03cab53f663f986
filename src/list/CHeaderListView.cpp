#include "CHeaderListView.h"

#include "CListHeaderCtrl.h"
#include "ListCellDelegate.h"

#include "gui/WaitCursor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <string_view>

CHeaderListView::CHeaderListView(QWidget* parent)
    : QTreeView(parent), m_model(new CHeaderListModel(this)), m_header(new CListHeaderCtrl(this)),
      m_delegate(new ListCellDelegate(this)) {
    m_descending.fill(true);
    setHeader(m_header);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(true);
    // The tree view makes its header unclickable unless it sorts itself; the list sorts by
    // its own rule.
    m_header->setSectionsClickable(true);
    // Nor does it show the sort column then; the list's header does, once a click sorts it.
    m_header->setSortIndicatorShown(true);
    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(column, true, true); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { StateChanged(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { StateChanged(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { StateChanged(); });
}

CHeaderListView::~CHeaderListView() = default;

bool CHeaderListView::AddRow(CListRow row, const std::string& text, int32_t key, int line) {
    row.SetKey(key);
    if (FillLine(row, text, line) == 0) {
        return false;
    }
    m_model->AppendRow(std::move(row));
    return true;
}

void CHeaderListView::SetRowText(int index, const std::string& text) {
    if (index < 0 || index >= GetRowCount()) {
        return;
    }
    CListRow row = m_model->Row(index);
    FillLine(row, text, 0);
    m_model->ReplaceRow(index, std::move(row));
}

int CHeaderListView::FillLine(CListRow& row, const std::string& text, int line) {
    int cellsSet = 0;
    bool nextRightJustified = false;
    int column = 0;
    const std::string_view fields = text;
    size_t start = 0;
    while (start <= fields.size()) {
        const size_t tab = std::min(fields.find('\t', start), fields.size());
        const std::string_view field = fields.substr(start, tab - start);
        if (field == RightJustifiedMarker) {
            m_model->SetColumnRightJustified(column, true);
            nextRightJustified = true;
        } else {
            cellsSet += row.SetCellText(line, column++, field, nextRightJustified) ? 1 : 0;
            nextRightJustified = false;
        }
        start = tab + 1;
    }
    return cellsSet;
}

bool CHeaderListView::AddColumn(const QString& caption, int characters, int pixels) {
    const int column = m_model->columnCount();
    if (caption.isEmpty() || column >= MaxColumns) {
        return false;
    }
    int width = pixels;
    if (width == 0) {
        width =
            (characters != 0 ? characters : static_cast<int>(caption.size())) * AverageCharWidth();
    }
    if (width <= 0) {
        return false;
    }
    m_model->AddColumn(caption);
    m_header->resizeSection(column, std::max(width, m_header->minimumSectionSize()));
    return true;
}

int CHeaderListView::GetColumnWidth(int index) const {
    return index >= 0 && index < m_model->columnCount() ? m_header->sectionSize(index) : 0;
}

QString CHeaderListView::GetColumnCaption(int index) const {
    return m_model->Caption(index);
}

bool CHeaderListView::IsColumnRightJustified(int index) const {
    return m_model->IsColumnRightJustified(index);
}

void CHeaderListView::SetColumnRightJustified(int index, bool rightJustified) {
    m_model->SetColumnRightJustified(index, rightJustified);
}

void CHeaderListView::SortByColumn(int column, bool repaint, bool switchDirection) {
    if (column < 0 || column >= m_model->columnCount()) {
        return;
    }
    WaitCursor wait;
    bool& descending = m_descending[static_cast<size_t>(column)];
    if (switchDirection) {
        descending = !descending;
    }
    const bool descendingNow = m_model->SortRows(column, descending);
    m_header->setSortIndicator(column, descendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (repaint) {
        viewport()->update();
    }
}

int CHeaderListView::GetCaret() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::vector<int32_t> CHeaderListView::SelectedKeys() const {
    std::vector<int32_t> keys;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (IsRowSelected(row)) {
            keys.push_back(m_model->Row(row).GetKey());
        }
    }
    return keys;
}

bool CHeaderListView::HasSelection() const {
    return selectionModel()->hasSelection();
}

bool CHeaderListView::IsRowSelected(int index) const {
    return selectionModel()->isRowSelected(index, {});
}

void CHeaderListView::SelectOnly(int index) {
    if (index < 0 || index >= GetRowCount()) {
        return;
    }
    const QModelIndex target = m_model->index(index, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
}

void CHeaderListView::SetListFont(const QFont& font) {
    setFont(font);
    m_header->setFont(font);
}

int CHeaderListView::AverageCharWidth() const {
    return fontMetrics().averageCharWidth();
}

QSize CHeaderListView::DocumentSize() const {
    const int rowHeight = ListCellDelegate::RowHeight(fontMetrics(), m_model->MaxLineCount());
    const int frame = 2 * frameWidth();
    return {m_header->length() + frame,
            m_header->sizeHint().height() + GetRowCount() * rowHeight + frame};
}

void CHeaderListView::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) {
        QTreeView::keyPressEvent(event);
    }
}

bool CHeaderListView::HandleKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int last = GetRowCount() - 1;
    const int caret = std::max(0, GetCaret());
    switch (event->key()) {
    case Qt::Key_Space:
        ToggleRow(GetCaret());
        return true;
    case Qt::Key_Home:
        shift ? SelectRange(0, caret, 0) : SelectOnly(0);
        return true;
    case Qt::Key_End:
        shift ? SelectRange(caret, last, last) : SelectOnly(last);
        return true;
    case Qt::Key_Slash:
    case Qt::Key_Question: // the same key with Shift on some layouts
        if (ctrl) {
            selectAll();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (HasSelection()) {
            OpenSelected();
        }
        return true;
    default:
        return false;
    }
}

void CHeaderListView::ToggleRow(int index) {
    if (index < 0 || index >= GetRowCount()) {
        return;
    }
    const QModelIndex target = m_model->index(index, 0);
    selectionModel()->setCurrentIndex(target,
                                      QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void CHeaderListView::SelectRange(int from, int to, int current) {
    if (from < 0 || to < from || to >= GetRowCount()) {
        return;
    }
    const int lastColumn = std::max(0, m_model->columnCount() - 1);
    const QItemSelection range(m_model->index(from, 0), m_model->index(to, lastColumn));
    selectionModel()->select(range,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QModelIndex target = m_model->index(current, 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    scrollTo(target);
}

QPoint CHeaderListView::OntoRows(const QPoint& point) const {
    if (GetRowCount() == 0 || m_model->columnCount() == 0 || indexAt(point).isValid()) {
        return point;
    }
    const QRect lastRow = visualRect(m_model->index(GetRowCount() - 1, 0));
    QPoint onto = point;
    if (onto.y() > lastRow.bottom()) {
        onto.setY(lastRow.center().y());
    }
    const int rightEdge = m_header->length() - m_header->offset() - 1;
    onto.setX(std::clamp(onto.x(), 0, std::max(0, rightEdge)));
    return onto;
}

void CHeaderListView::mousePressEvent(QMouseEvent* event) {
    const QPoint onto = OntoRows(event->position().toPoint());
    if (onto == event->position().toPoint()) {
        QTreeView::mousePressEvent(event);
        return;
    }
    QMouseEvent moved(event->type(), QPointF(onto), event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    QTreeView::mousePressEvent(&moved);
}

void CHeaderListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair has selected the row already.
    if (event->button() == Qt::LeftButton && HasSelection()) {
        OpenSelected();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void CHeaderListView::StateChanged() {
    if (onStateChanged) {
        onStateChanged();
    }
}
