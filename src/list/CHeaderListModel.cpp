#include "CHeaderListModel.h"

#include "ListSortKey.h"

#include <algorithm>
#include <iterator>
#include <numeric>

int CHeaderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CHeaderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant CHeaderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const CListRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.GetCellText(0, index.column());
    case LinesRole: {
        QStringList lines;
        for (int line = 0; line < row.LineCount(); ++line) {
            lines << row.GetCellText(line, index.column());
        }
        return lines;
    }
    case RightJustifiedRole:
        return row.IsRightJustified(0, index.column());
    default:
        return {};
    }
}

QVariant CHeaderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return m_captions.at(section);
    }
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment side = IsColumnRightJustified(section) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(side | Qt::AlignVCenter);
    }
    return {};
}

void CHeaderListModel::AddColumn(const QString& caption) {
    const int column = columnCount();
    beginInsertColumns({}, column, column);
    m_captions << caption;
    if (m_rightJustified.size() < static_cast<size_t>(m_captions.size())) {
        m_rightJustified.resize(static_cast<size_t>(m_captions.size()), false);
    }
    endInsertColumns();
}

QString CHeaderListModel::Caption(int column) const {
    return column >= 0 && column < columnCount() ? m_captions.at(column) : QString();
}

bool CHeaderListModel::IsColumnRightJustified(int column) const {
    return column >= 0 && static_cast<size_t>(column) < m_rightJustified.size() &&
           m_rightJustified[static_cast<size_t>(column)];
}

void CHeaderListModel::SetColumnRightJustified(int column, bool rightJustified) {
    if (column < 0) {
        return;
    }
    // Rows may say so before the column itself has been added.
    if (static_cast<size_t>(column) >= m_rightJustified.size()) {
        m_rightJustified.resize(static_cast<size_t>(column) + 1, false);
    }
    m_rightJustified[static_cast<size_t>(column)] = rightJustified;
    if (column < columnCount()) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
}

void CHeaderListModel::BeginFill(size_t expected) {
    m_filling = true;
    m_filled.reserve(expected);
}

void CHeaderListModel::EndFill() {
    m_filling = false;
    std::vector<CListRow> filled = std::move(m_filled);
    m_filled = {};
    if (filled.empty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(filled.size()) - 1);
    if (m_rows.empty()) {
        m_rows = std::move(filled);
    } else {
        m_rows.insert(m_rows.end(), std::make_move_iterator(filled.begin()),
                      std::make_move_iterator(filled.end()));
    }
    endInsertRows();
}

void CHeaderListModel::AppendRow(CListRow row) {
    m_maxLines = std::max(m_maxLines, row.LineCount());
    if (m_filling) {
        m_filled.push_back(std::move(row));
        return;
    }
    const int index = rowCount();
    beginInsertRows({}, index, index);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void CHeaderListModel::ReplaceRow(int index, CListRow row) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    m_maxLines = std::max(m_maxLines, row.LineCount());
    m_rows[static_cast<size_t>(index)] = std::move(row);
    emit dataChanged(this->index(index, 0), this->index(index, std::max(0, columnCount() - 1)));
}

void CHeaderListModel::RemoveRow(int index) {
    if (index < 0 || index >= rowCount()) {
        return;
    }
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

int CHeaderListModel::FindRow(int32_t key) const {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [key](const CListRow& row) { return row.GetKey() == key; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

std::vector<QString> CHeaderListModel::SortKeys(int column) const {
    std::vector<QString> keys;
    keys.reserve(m_rows.size());
    for (const CListRow& row : m_rows) {
        keys.push_back(ListSortKey(row.GetCellText(0, column)));
    }
    return keys;
}

bool CHeaderListModel::SortRows(int column, bool descending) {
    const std::vector<QString> keys = SortKeys(column);
    const auto before = [&](size_t a, size_t b) {
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    };
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    bool descendingNow = descending;
    if (std::is_sorted(order.begin(), order.end(), before)) {
        std::reverse(order.begin(), order.end());
        descendingNow = !descending;
    } else {
        std::stable_sort(order.begin(), order.end(), before);
    }
    Reorder(order);
    return descendingNow;
}

void CHeaderListModel::Reorder(const std::vector<size_t>& order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPlace(order.size());
    for (size_t place = 0; place < order.size(); ++place) {
        newPlace[order[place]] = static_cast<int>(place);
    }
    const QModelIndexList oldIndexes = persistentIndexList();
    QModelIndexList newIndexes;
    newIndexes.reserve(oldIndexes.size());
    for (const QModelIndex& old : oldIndexes) {
        newIndexes << index(newPlace[static_cast<size_t>(old.row())], old.column());
    }
    std::vector<CListRow> rows;
    rows.reserve(m_rows.size());
    for (const size_t from : order) {
        rows.push_back(std::move(m_rows[from]));
    }
    m_rows = std::move(rows);
    changePersistentIndexList(oldIndexes, newIndexes);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
