#pragma once

#include "CHeaderListView.h"

#include "gui/CommandId.h"
#include "store/StoreResult.h"

#include <QString>

#include <functional>
#include <memory>
#include <string_view>

class CLabelFile;
class CLabelHandle;
class CLabelListDoc;
class LabelListHost;
struct LabelRecord;

// The rows of a label list, one per label keyed by its key, and the commands that act on the
// selected labels through the main window's label file.
class CLabelListView : public CHeaderListView {
public:
    enum Column { Spine, Author1, Title1, Copies, Edit, Print, ColumnCount };

    CLabelListView(LabelListHost& host, CLabelListDoc& document, QWidget* parent = nullptr);

    // Fills the rows from the document and the columns from the host's width table, and
    // selects the first row.
    void InitialUpdate();
    // Writes the column widths back into the host's width table, in average characters.
    void SaveColumnWidths();

    void RefreshRow(int32_t key, const std::string& rowText);
    void RemoveRowByKey(int32_t key);

    // Reads each selected label locked and hands it to a new label window; a label that is
    // locked or gone is told about, and the others are opened still.
    void OpenSelectedLabels();

    // The list's commands run on the selected rows only, so they are enabled only with one.
    bool UpdateCommand(CommandId id, bool& enabled);
    bool RunCommand(CommandId id);

    // Told when a command has taken out the last row; the window then closes.
    std::function<void()> onEmptied;

protected:
    void OpenSelected() override { OpenSelectedLabels(); }

private:
    enum class Step { Next, Removed, Stop };
    using RowStep = std::function<Step(int32_t key, const QString& spine)>;
    static Step StepAfter(StoreResult result);

    // Calls `step` for each selected row from the first; after a removal the walk starts
    // again from the first row.
    void WalkSelected(const RowStep& step);
    // After rows were taken out: the first row alone selected, or the list closed when empty.
    void AfterRemovals();
    void SetCell(int32_t key, int column, const std::string& text, bool rightJustified);
    void Tell(std::string_view text, const QString& spine = {});
    // Says so and returns true when the open label file may only be read.
    bool RefusedAsReadOnly();
    // The message for a failed read: the common ones for 7, 8 and 9, else `otherwise`.
    void TellReadFailure(StoreResult result, const QString& spine, std::string_view otherwise);

    // LabelListCommands.cpp
    // Reads each selected label with its lock, changes it with `change`, writes it back and
    // shows `cell` in `column` of its row; failures are told and the walk goes on.
    void UpdateSelected(const std::function<void(LabelRecord&)>& change, int column,
                        const std::string& cell, bool rightJustified);
    void SetPrintStatus(int32_t status);
    void SetCopies();
    // Prints the selected labels in the current format and marks them printed.
    void PrintNow();
    void DeleteLabels();

    // LabelTransfer.cpp
    void CopyLabels();
    void MoveLabels();
    QString ChooseTargetFile(bool move);
    std::unique_ptr<CLabelFile> OpenTargetFile(const QString& path);
    void CloseTargetFile(std::unique_ptr<CLabelFile> file);
    // Inserts `record` into `target` a second after the label inserted before; the new
    // label's lock is released at once.
    StoreResult InsertCopy(CLabelFile& target, const LabelRecord& record, int64_t& previous);
    Step CopyOne(CLabelFile& target, int32_t key, const QString& spine, int64_t& previous);
    Step MoveOne(CLabelFile& target, int32_t key, const QString& spine, int64_t& previous);

    LabelListHost& m_host;
    CLabelListDoc& m_document;
};
