#pragma once

#include "CHeaderListFrame.h"
#include "CLabelListDoc.h"

#include "gui/CommandId.h"
#include "store/CLabelSummary.h"

#include <memory>
#include <vector>

class CLabelListView;
class LabelListHost;
class QMdiArea;

// The label list's child window: the labels of one retrieval in a sortable multi-select list.
// Only one exists at a time. It keeps its place in "HeaderFramePlacementDefaultKey" and its
// column widths in the host's width table.
class CLabelListWindow : public CHeaderListFrame, public CommandTarget {
public:
    // Closes the open list window, if any, and shows `labels` in a new one in the host's MDI
    // area, fitted into it, with the first row selected. The area owns the window.
    static CLabelListWindow* Show(LabelListHost& host, std::vector<CLabelSummary> labels);
    // The list window open in `area`, or nullptr.
    static CLabelListWindow* Open(QMdiArea* area);

    ~CLabelListWindow() override;

    // Writes the row of `summary`'s label anew (after a save, mark or print elsewhere).
    void RefreshLabelRow(const CLabelSummary& summary);
    // Takes the row of the label with `key` out (after a delete or move elsewhere).
    void RemoveLabelRow(int32_t key);
    // The focus row, counted from 1 (0 when there is none), and the number of rows: the main
    // window's "n of m".
    int CurrentEntry() const;
    int EntryCount() const;

    CLabelListView& View() { return *m_view; }
    CLabelListDoc& Document() { return m_document; }

    bool UpdateCommand(CommandId id, bool& enabled) override;
    bool RunCommand(CommandId id) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit CLabelListWindow(LabelListHost& host);
    void InitialUpdate(QMdiArea* area);
    QFont ListFont() const;

    LabelListHost& m_host;
    CLabelListDoc m_document;
    CLabelListView* m_view;
    bool m_closed = false;
};
