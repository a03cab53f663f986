#pragma once

#include "PrintSettings.h"

#include <QDialog>

#include <deque>
#include <memory>
#include <optional>

namespace Ui {
class ColumnRowDialog;
}

// Where on a sheet the first label of a print job goes; both count from 1.
struct SheetPosition {
    int column = 1;
    int row = 1;
    bool operator==(const SheetPosition&) const = default;
};

// The Column and Row Options dialog: asks for the start position on a sheet. OK with a column
// or row outside 1 to the largest tells the range and stays open.
class ColumnRowDialog : public QDialog {
    Q_OBJECT
public:
    ColumnRowDialog(QWidget* parent, SheetPositions limits);
    ~ColumnRowDialog() override;

    // The position entered; sound once the dialog was accepted.
    SheetPosition Position() const;

    void accept() override;

private:
    std::unique_ptr<Ui::ColumnRowDialog> m_ui;
};

// The position to start printing on a sheet of `format`: asks with the Column and Row
// Options dialog when "PromptForOptions" is set and labels go to a printer on sheets, else
// (1, 1) at once. Empty when the user cancels.
std::optional<SheetPosition> AskStartPosition(int format, QWidget* parent);

// Answers AskStartPosition in tests: while one exists, each dialog that would be shown gets
// the next scripted entry typed into its fields and OK pressed (a refused entry counts as
// Cancel, its message going to the prompts' script), or Cancel for an empty entry or when
// nothing is scripted. The limits of each dialog are recorded.
class StartPositionScript {
public:
    StartPositionScript();
    ~StartPositionScript();
    StartPositionScript(const StartPositionScript&) = delete;
    StartPositionScript& operator=(const StartPositionScript&) = delete;

    void Answer(std::optional<SheetPosition> entry) { m_entries.push_back(entry); }
    // The largest column and row of every dialog shown, in order.
    const std::deque<SheetPositions>& Shown() const { return m_shown; }

private:
    friend std::optional<SheetPosition> AskStartPosition(int, QWidget*);

    std::deque<std::optional<SheetPosition>> m_entries;
    std::deque<SheetPositions> m_shown;
};
