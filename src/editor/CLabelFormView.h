#pragma once

#include "LabelEditorInterface.h"
#include "LabelWindowHost.h"

#include "gui/CommandId.h"
#include "print/PrintLabelTexts.h"
#include "store/CLabelHandle.h"

#include <QWidget>

class CLabelDoc;

// The view of one label window: hosts the editor of its format, moves a label between a
// LabelRecord and the editor, checks a label read back, and handles the commands on the text
// being edited (clipboard, undo, Insert, Mark and Unmark For Print).
class CLabelFormView : public QWidget {
public:
    CLabelFormView(LabelFormat format, CLabelDoc& document, LabelWindowHost& host,
                   QWidget* parent = nullptr);

    LabelFormat Format() const { return m_format; }
    LabelEditorInterface& Editor() { return *m_editor; }

    // Prepares an empty editor with the program's options and the label font.
    void InitialUpdate();
    // Shows the record of `handle` (the document's, which keeps it).
    void ShowStoredLabel(CLabelHandle* handle);
    // Shows a label that is not stored.
    void ShowUnsavedLabel(const LabelRecord& record);
    // Reads the format's texts, the extra texts and the copies into `out`. False, after the
    // message that says why, for a label that must not be stored; false without a message
    // when the copies are not 1 to 999.
    bool ReadFromEditor(LabelRecord& out);
    // As ReadFromEditor; on a refusal after the texts were read, `out` still gets them.
    bool ReadFromEditor(LabelRecord& out, bool keepRefused);
    // Puts back into `read` the whole stored text wherever the editor still shows `stored`'s
    // text unchanged: lines beyond what the format shows are not lost by saving a label that
    // was made in a larger format.
    void KeepHiddenLines(const LabelRecord& stored, LabelRecord& read) const;

    bool UpdateCommand(CommandId id, bool& enabled);
    bool RunCommand(CommandId id);

private:
    void ShowRecord(const LabelRecord& record);
    bool CheckRead(const LabelRecord& read);
    void MarkForPrint();
    void UnmarkForPrint();
    // Prints the label as the editor shows it now.
    void PrintNow();
    // The printer's texts of what the editor holds.
    PrintTexts TextsToPrint(const LabelRecord& read) const;
    // The stored label of the document, if any.
    CLabelHandle* Handle() const;

    LabelFormat m_format;
    CLabelDoc& m_document;
    LabelWindowHost& m_host;
    LabelEditorInterface* m_editor;
};

// The views of the four formats.
class CSL4LabelView : public CLabelFormView {
public:
    CSL4LabelView(CLabelDoc& d, LabelWindowHost& h, QWidget* p = nullptr)
        : CLabelFormView(LabelFormat::SL4, d, h, p) {}
};
class CSL6LabelView : public CLabelFormView {
public:
    CSL6LabelView(CLabelDoc& d, LabelWindowHost& h, QWidget* p = nullptr)
        : CLabelFormView(LabelFormat::SL6, d, h, p) {}
};
class CSLBLabelView : public CLabelFormView {
public:
    CSLBLabelView(CLabelDoc& d, LabelWindowHost& h, QWidget* p = nullptr)
        : CLabelFormView(LabelFormat::SLB, d, h, p) {}
};
class CSP1LabelView : public CLabelFormView {
public:
    CSP1LabelView(CLabelDoc& d, LabelWindowHost& h, QWidget* p = nullptr)
        : CLabelFormView(LabelFormat::SP1, d, h, p) {}
};

// The view of `format`.
CLabelFormView* CreateLabelView(LabelFormat format, CLabelDoc& document, LabelWindowHost& host,
                                QWidget* parent);
