#pragma once

#include "store/CLabelFile.h"

#include <QString>

#include <array>
#include <memory>

class LabelPrinting;
class QMdiArea;
class QWidget;

// What the label list window needs from the main window.
class LabelListHost {
public:
    virtual ~LabelListHost() = default;

    virtual CLabelFile& GetLabelFile() = 0;
    // The parent for messages and dialogs.
    virtual QWidget* Window() = 0;
    // The area the list window lives in.
    virtual QMdiArea* MdiArea() = 0;
    // Opens a locked label in an editor window of the current format (the window takes it).
    virtual void OpenLabelWindow(std::unique_ptr<CLabelHandle> handle) = 0;
    // The six column widths (Spine, Author 1, Title 1, Copies, Edit, Print) in average
    // characters of the list font; the list reads them when it opens and writes them back
    // when it closes. The main window keeps them in the settings.
    virtual std::array<int, 6>& ColumnWidths() = 0;
    // 10 or 11.
    virtual int ListFontSize() const = 0;
    virtual QString CopyMoveFolder() = 0;
    virtual void SetCopyMoveFolder(const QString& folder) = 0;
    // Something the status bar or the commands' enabling show has changed (selection, focus
    // row, rows removed).
    virtual void ListStateChanged() = 0;
    // The program's label printing and the format labels print in; without printing the list
    // cannot print labels.
    virtual LabelPrinting* Printing() { return nullptr; }
    virtual LabelFormat CurrentFormat() const { return LabelFormat::SL4; }
};
