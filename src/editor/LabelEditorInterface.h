#pragma once

#include "store/LabelFormat.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QWidget;

// The editing surface of one label, as the label views drive it.
//
// Texts are stored library text: MARC-8 bytes, lines separated by CR LF (no CR LF after the
// last line). Setters show the text as given, whatever its line count or width, so a label is
// never cut by merely showing it (the views already keep the lines the format prints); only
// the user's typing and pasting are held to the format's line counts and widths. A lone CR or
// LF in a set text is shown as a line break and comes back as CR LF.
//
// Getters give back the bytes last set, unchanged, as long as the user has left that text as
// it was shown; otherwise they convert what the user sees to stored bytes. Texts the format
// does not show (the pockets of SP1, pocket 2 of SLB) are kept and given back as set.
//
// Stored text that cannot be read shows U+FFFD where it cannot, with a note; it is kept while
// its text is left alone. A text holding a character that stored text cannot hold blocks the
// label (IsBlocked); its getter then leaves those characters out, so callers must check
// IsBlocked before saving or printing.
//
// Calls from the program never set the modified flag; only the user's changes do.
class LabelEditorInterface {
public:
    virtual ~LabelEditorInterface() = default;

    // The widget to place in a view; it is the editor itself and emits the signals below.
    virtual QWidget* Widget() = 0;

    virtual std::string GetSpine() const = 0;
    virtual void SetSpine(const std::string& text) = 0;
    virtual std::string GetPocket1Head() const = 0;
    virtual void SetPocket1Head(const std::string& text) = 0;
    virtual std::string GetAuthor1() const = 0;
    virtual void SetAuthor1(const std::string& text) = 0;
    virtual std::string GetTitle1() const = 0;
    virtual void SetTitle1(const std::string& text) = 0;
    virtual std::string GetPocket2Head() const = 0;
    virtual void SetPocket2Head(const std::string& text) = 0;
    virtual std::string GetAuthor2() const = 0;
    virtual void SetAuthor2(const std::string& text) = 0;
    virtual std::string GetTitle2() const = 0;
    virtual void SetTitle2(const std::string& text) = 0;
    virtual std::string GetExtra1Text() const = 0;
    virtual void SetExtra1Text(const std::string& text) = 0;
    virtual std::string GetExtra2Text() const = 0;
    virtual void SetExtra2Text(const std::string& text) = 0;
    virtual std::string GetExtra1Numbers() const = 0;
    virtual void SetExtra1Numbers(const std::string& text) = 0;
    virtual std::string GetExtra2Numbers() const = 0;
    virtual void SetExtra2Numbers(const std::string& text) = 0;

    // Whether the user changed the label since the last SetModified.
    virtual bool GetModified() const = 0;
    virtual void SetModified(bool modified) = 0;

    // The Mirror edits box (SL4 and SL6; always false for the others, where Set is ignored).
    // Setting it from the program does not emit MirrorEditsChanged.
    virtual bool GetMirrorEdits() const = 0;
    virtual void SetMirrorEdits(bool mirror) = 0;

    // The copies field; 0 when it does not hold a whole number from 1 to 999.
    virtual int16_t GetCopies() const = 0;
    // Shows `copies` as given, even outside 1-999, so that GetCopies then reports it as 0.
    virtual void SetCopies(int16_t copies) = 0;

    // The font of the label's text fields (face and point size, 12 when below 1; the face
    // "ALA BT Courier" is drawn through its registered substitutes). The fields size
    // themselves to the font, so the editor's size follows.
    virtual void SetLabelFont(const QString& face, int pointSize) = 0;

    // Empties every text, sets copies to 1, clears edited, modified and the undo history, as
    // for a new label. The mirror-edits and insert settings stay.
    virtual void Reset() = 0;

    // The label's edited status: the Edited box, ticked by the user or by the user's first
    // change to a text.
    virtual bool GetEdited() const = 0;
    virtual void SetEdited(bool edited) = 0;

    // Clipboard and undo act on the text field that has focus; they do nothing without one.
    virtual void Copy() = 0;
    virtual void Cut() = 0;
    virtual void Paste() = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;  // the focused field has something to undo
    virtual bool CanPaste() const = 0; // a text field has focus and the clipboard holds text
    virtual bool CanCopy() const = 0;  // the focused field has a selection (also for Cut)

    // true: typing inserts; false: typing overwrites the character after the cursor.
    virtual void SetInsertMode(bool insert) = 0;
    virtual bool GetInsertMode() const = 0;

    // Whether a text holds a character that stored text cannot hold; the editor then shows
    // which character, in which field, and why. Save and Print Now must be refused.
    virtual bool IsBlocked() const = 0;
    // Why the label is blocked, a sentence per text that blocks it; empty when it is not.
    virtual QString BlockedReason() const = 0;

    // Calls `slot` (in `context`'s thread, until `context` is destroyed) when the user
    // toggles the Mirror edits box.
    virtual QMetaObject::Connection OnMirrorEditsChanged(QObject* context,
                                                         std::function<void()> slot) = 0;
    // Calls `slot` whenever something the window's commands depend on may have changed:
    // modified, blocked, edited, undo, selection, clipboard or focus.
    virtual QMetaObject::Connection OnStateChanged(QObject* context,
                                                   std::function<void()> slot) = 0;
};

// A new editor for `format`, owned by `parent` (as its Qt child) when one is given.
LabelEditorInterface* CreateLabelEditor(LabelFormat format, QWidget* parent);
