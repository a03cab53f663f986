/*
 * Holds the module rows as a flat table for Qt views; rows are only appended, or reordered by
 * sort. Sorting computes a permutation of row indexes, rebuilds the rows from it and moves the
 * persistent indexes by the same permutation, all between the layout signals.
 */
#include "ModuleListModel.h"

#include <algorithm>

ModuleListModel::ModuleListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ModuleListModel::AddItem(const ModuleInfo& module) {
    const int row = static_cast<int>(m_rows.size());
    // The insert notifications surround the push so that attached views add the row.
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(module);
    endInsertRows();
}

int ModuleListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows and columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ModuleListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString ModuleListModel::ColumnTitle(int column) {
    static const char* const titles[] = {"Type", "Name", "File Name", "Version", "Path"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(titles[column]) : QString();
}

QString ModuleListModel::Field(const ModuleInfo& module, int column) {
    switch (column) {
    case Type:
        return module.type;
    case Name:
        return module.name;
    case FileName:
        // The File Name column shows the description, not a file name.
        return module.description;
    case Version:
        return module.version;
    case Path:
        return module.path;
    default:
        return {};
    }
}

QVariant ModuleListModel::data(const QModelIndex& index, int role) const {
    // The tooltip holds the whole text, which the narrow columns often cut short.
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    return Field(At(index.row()), index.column());
}

QVariant ModuleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return ColumnTitle(section);
}

void ModuleListModel::sort(int column, Qt::SortOrder) {
    // An invalid column leaves the rows, the sort column and the views unchanged.
    if (column < 0 || column >= ColumnCount) {
        return;
    }
    m_sortColumn = column;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    for (std::size_t row = 0; row < order.size(); ++row) {
        order[row] = static_cast<int>(row);
    }
    // For Name texts "b", "A", "c", order becomes 1, 0, 2; texts that compare equal keep their row
    // order because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [this, column](int a, int b) {
        return Field(At(a), column).compare(Field(At(b), column), Qt::CaseInsensitive) < 0;
    });
    std::vector<ModuleInfo> sorted;
    std::vector<int> newRow(order.size());
    for (std::size_t row = 0; row < order.size(); ++row) {
        sorted.push_back(At(order[row]));
        // newRow maps each old row to its new row; in that example it is 1, 0, 2, and it is used
        // below to move selections.
        newRow[static_cast<std::size_t>(order[row])] = static_cast<int>(row);
    }
    m_rows = std::move(sorted);
    // Selections and the current row follow their modules.
    QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& index : from) {
        to << this->index(newRow[static_cast<std::size_t>(index.row())], index.column());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
