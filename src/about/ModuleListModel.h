#pragma once

#include "ModuleInfo.h"

#include <QAbstractTableModel>

#include <vector>

// The rows of the Loaded Modules list: Type, Name, File Name, Version, Path. Sorting is always
// ascending, case-insensitive, by the column's text; rows that compare equal keep their order.
class ModuleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Name, FileName, Version, Path, ColumnCount };

    explicit ModuleListModel(QObject* parent = nullptr);

    // Adds `module` as the last row.
    void AddItem(const ModuleInfo& module);
    const ModuleInfo& At(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // The column last sorted by; -1 before the first sort.
    int SortColumn() const { return m_sortColumn; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Sorts by `column`, ascending whatever `order` says.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString ColumnTitle(int column);
    static QString Field(const ModuleInfo& module, int column);

private:
    std::vector<ModuleInfo> m_rows;
    int m_sortColumn = -1;
};
