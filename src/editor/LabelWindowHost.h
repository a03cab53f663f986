#pragma once

#include "store/CLabelFile.h"

#include <QString>

class LabelPrinting;
class QWidget;

// What label windows need from the main window: the current label file, the program-wide
// editing options, the label list, the status bar and the copy/move folder.
class LabelWindowHost {
public:
    virtual ~LabelWindowHost() = default;

    virtual CLabelFile& GetLabelFile() = 0;
    virtual bool IsInsertMode() const = 0;
    virtual bool GetMirrorEdits() const = 0;
    // Flips the program's mirror-edits option; returns the new value.
    virtual bool ToggleMirrorEdits() = 0;
    virtual bool IsWarnBeforeClose() const = 0;
    // Whether a handed-over label file is being imported.
    virtual bool IsImportingHandedOverFile() const = 0;
    // The face and point size the label editors show their texts in.
    virtual void LabelFont(QString& face, int& pointSize) const = 0;
    // The parent for messages and dialogs.
    virtual QWidget* Window() = 0;
    // Asks an open label list to show a label anew, or to drop its row; nothing without one.
    virtual void RefreshLabelRow(const CLabelSummary& summary) = 0;
    virtual void RemoveLabelRow(int32_t key) = 0;
    // Panes 1 and 2 of the status bar: the edit and print status of the active label.
    virtual void SetLabelStatus(const QString& edit, const QString& print) = 0;
    // The folder the copy and move dialogs open in, and remembering a new one.
    virtual QString CopyMoveFolder() = 0;
    virtual void SetCopyMoveFolder(const QString& folder) = 0;
    // The program's label printing.
    virtual LabelPrinting& Printing() = 0;
};
