#pragma once

#include "CLabelApp.h"
#include "CMainFrame.h"

#include "list/LabelListHost.h"

// What the list window asks of the main window.
class CMainFrame::ListHost : public LabelListHost {
public:
    explicit ListHost(CMainFrame& frame) : m_frame(frame) {}

    CLabelFile& GetLabelFile() override { return m_frame.GetLabelFile(); }
    QWidget* Window() override { return &m_frame; }
    QMdiArea* MdiArea() override { return m_frame.MdiArea(); }
    void OpenLabelWindow(std::unique_ptr<CLabelHandle> handle) override {
        m_frame.OpenLabelWindow(std::move(handle));
    }
    std::array<int, 6>& ColumnWidths() override { return m_frame.m_columns; }
    int ListFontSize() const override { return m_frame.m_app.ListFontSize(); }
    QString CopyMoveFolder() override { return m_frame.CopyMoveFolder(); }
    void SetCopyMoveFolder(const QString& folder) override { m_frame.SetCopyMoveFolder(folder); }
    void ListStateChanged() override { m_frame.ScheduleUpdate(); }
    LabelPrinting* Printing() override { return &m_frame.Printing(); }
    LabelFormat CurrentFormat() const override { return m_frame.GetFormat(); }

private:
    CMainFrame& m_frame;
};
