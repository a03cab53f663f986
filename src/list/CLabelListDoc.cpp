#include "CLabelListDoc.h"

#include "CLabelListView.h"

#include "store/LabelListText.h"

bool CLabelListDoc::SetLabels(std::vector<CLabelSummary> labels) {
    if (m_hasList) {
        return false;
    }
    m_labels = std::move(labels);
    m_hasList = true;
    return true;
}

void CLabelListDoc::RefreshLabelRow(const CLabelSummary& summary) {
    if (m_view) {
        m_view->RefreshRow(summary.Key, RowText(summary));
    }
}

void CLabelListDoc::RemoveLabelRow(int32_t key) {
    if (m_view) {
        m_view->RemoveRowByKey(key);
    }
}

std::string CLabelListDoc::RowText(const CLabelSummary& summary) {
    const std::string tab = "\t";
    return summary.Spine + tab + summary.Author1 + tab + summary.Title1 + tab +
           CHeaderListView::RightJustifiedMarker + tab + LabelListText::CopiesCell(summary.Copies) +
           tab + LabelListText::EditCell(summary.EditStatus) + tab +
           LabelListText::PrintCell(summary.PrintStatus);
}
