#pragma once

#include "ModuleInfo.h"

#include <QWidget>

#include <vector>

class ModuleListModel;
class QTreeView;

// The "Loaded Modules" page: the program's controls and modules with their versions, read-only;
// a click on a column's header sorts by it, ascending.
class CAboutDlls : public QWidget {
    Q_OBJECT
public:
    // Shows `entries` in their order: the controls (the last named first), then the modules.
    explicit CAboutDlls(const std::vector<ModuleInfo>& entries, QWidget* parent = nullptr);

    QTreeView* List() const { return m_list; }
    ModuleListModel* Model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetColumnWidths();

    QTreeView* m_list;
    ModuleListModel* m_model;
    bool m_widthsSet = false;
};
