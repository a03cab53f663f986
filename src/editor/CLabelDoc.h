#pragma once

#include "LabelWindowHost.h"

#include "gui/CommandId.h"
#include "store/CLabelHandle.h"
#include "store/CLabelSummary.h"

#include <QString>

#include <functional>
#include <memory>

class CLabelFormView;

// The document of one label open for editing: the stored label, if there is one, with its
// record lock for as long as the document lives; it moves the label between its view's editor
// and the label file and answers Save, Delete, Copy and Move of the open label.
class CLabelDoc {
public:
    CLabelDoc(LabelWindowHost& host, QString defaultTitle);
    ~CLabelDoc(); // destroys the handle, which releases the lock

    void SetFormat(LabelFormat format) { m_format = format; }
    LabelFormat Format() const { return m_format; }
    void SetView(CLabelFormView* view) { m_view = view; }
    CLabelFormView* View() const { return m_view; }

    // Takes a locked label and shows it; the title comes from its spine.
    void ShowLabel(std::unique_ptr<CLabelHandle> handle);
    // Shows a label that is not stored (a handed-over one); modified while such a file is
    // being imported, so that closing asks to save it.
    void ShowNewLabel(const LabelRecord& record);
    // Stores the label of the editor in `file`: updates the stored label, or inserts a new one
    // and keeps its handle. False when the label failed its checks (after their message); a
    // store failure shows its message and leaves the label unsaved (LastSaveStored false).
    bool SaveLabel(CLabelFile& file);
    bool LastSaveStored() const { return m_lastSaveStored; }
    CLabelHandle* GetHandle() const { return m_handle.get(); }

    bool IsModified();
    void SetModifiedFlag(bool modified);
    // Before the window closes: true to close. A modified label asks to be saved (unless the
    // warning is off, which discards the changes); a label that could not be saved keeps its
    // window open.
    bool SaveModified();

    const QString& Title() const { return m_title; }
    // The list's summary of the stored label (with its full texts).
    CLabelSummary Summary() const;
    void UpdateStatusPanes();

    bool UpdateCommand(CommandId id, bool& enabled);
    bool RunCommand(CommandId id);

    // The window's hooks: the title changed; the document is done and its window must close
    // without asking; the window must come to the top.
    std::function<void()> onTitleChanged;
    std::function<void()> onCloseRequested;
    std::function<void()> onActivate;

private:
    void SetTitleFromSpine(const std::string& spine);
    void ApplyRead(const LabelRecord& read, bool edited);
    void DeleteLabel();
    void CopyOrMove(bool move);
    QString ChooseTarget(bool move);
    CLabelFile* OpenTarget(const QString& path, CLabelFile& other);
    bool InsertInto(CLabelFile& target, bool move);
    void Message(std::string_view text, const QString& argument = {});

    LabelWindowHost& m_host;
    LabelFormat m_format = LabelFormat::SL4;
    std::unique_ptr<CLabelHandle> m_handle;
    CLabelFormView* m_view = nullptr;
    QString m_title;
    bool m_modified = false;
    bool m_lastSaveStored = true;
};
