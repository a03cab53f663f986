/*
 * A page listing modules in a read-only, single-selection tree view over a ModuleListModel that is
 * filled once from the given entries. Clicking a header sorts the model ascending by that column
 * and moves the indicator there. Column widths are set on the first show only, when the viewport
 * has its real width.
 */
#include "CAboutDlls.h"

#include "ModuleListModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

CAboutDlls::CAboutDlls(const std::vector<ModuleInfo>& entries, QWidget* parent)
    : QWidget(parent), m_list(new QTreeView(this)), m_model(new ModuleListModel(this)) {
    setObjectName(QStringLiteral("LoadedModulesPage"));
    for (const ModuleInfo& entry : entries) {
        m_model->AddItem(entry);
    }
    m_list->setObjectName(QStringLiteral("ModuleList"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = m_list->header();
    // Off, so SetColumnWidths alone sizes the path column.
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every click sorts ascending, the same column again too.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        m_model->sort(column, Qt::AscendingOrder);
        m_list->header()->setSortIndicator(column, Qt::AscendingOrder);
        m_list->header()->setSortIndicatorShown(true);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

void CAboutDlls::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows keep whatever widths the columns have been dragged to.
    if (!m_widthsSet) {
        m_widthsSet = true;
        SetColumnWidths();
    }
}

void CAboutDlls::SetColumnWidths() {
    // Widths in the font's widest character: as many as the title has letters, the version
    // three fewer than its title; the path takes what is left of the list.
    const int widest = QFontMetrics(m_list->font()).maxWidth();
    int used = 0;
    // Every column numbered below Path gets a fixed width; e.g. a 7-letter title with a 10-pixel
    // widest character gives 70 pixels, and a 7-letter Version title gives 4 × 10 = 40.
    for (int column = 0; column < ModuleListModel::Path; ++column) {
        int letters = static_cast<int>(ModuleListModel::ColumnTitle(column).size());
        if (column == ModuleListModel::Version) {
            letters -= 3;
        }
        m_list->setColumnWidth(column, letters * widest);
        used += letters * widest;
    }
    m_list->setColumnWidth(ModuleListModel::Path,
                           std::max(m_list->viewport()->width() - used - 4, widest));
}
