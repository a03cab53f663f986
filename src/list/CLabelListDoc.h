#pragma once

#include "store/CLabelSummary.h"

#include <string>
#include <vector>

class CLabelListView;

// The labels a label list shows, in the order they were retrieved.
class CLabelListDoc {
public:
    // Takes `labels`; false (and nothing taken) when the document has its list already.
    bool SetLabels(std::vector<CLabelSummary> labels);
    const std::vector<CLabelSummary>& Labels() const { return m_labels; }

    // The view that shows the rows (not owned).
    void SetView(CLabelListView* view) { m_view = view; }

    // Writes the six cells of the row with the summary's key anew; no such row, no change.
    void RefreshLabelRow(const CLabelSummary& summary);
    // Takes the row with `key` out of the list; the other rows keep their keys.
    void RemoveLabelRow(int32_t key);

    // A label's row text: spine, author 1, title 1, copies (right-justified), edit, print.
    static std::string RowText(const CLabelSummary& summary);

private:
    std::vector<CLabelSummary> m_labels;
    bool m_hasList = false;
    CLabelListView* m_view = nullptr;
};
