#include "CLabelDoc.h"

#include "CLabelFormView.h"
#include "LabelMessages.h"

#include "gui/ConfirmCreate.h"
#include "gui/Prompts.h"
#include "gui/SameFile.h"
#include "gui/Text.h"
#include "gui/WaitCursor.h"
#include "store/LabelInsertion.h"
#include "store/LabelTitle.h"
#include "store/StoreMessages.h"

#include <QFileInfo>

CLabelDoc::CLabelDoc(LabelWindowHost& host, QString defaultTitle)
    : m_host(host), m_title(std::move(defaultTitle)) {}

CLabelDoc::~CLabelDoc() = default;

void CLabelDoc::Message(std::string_view text, const QString& argument) {
    Prompts::Show(m_host.Window(), WithArgument(text, argument));
}

void CLabelDoc::SetTitleFromSpine(const std::string& spine) {
    m_title = DisplayText(TitleFromSpine(spine));
    if (onTitleChanged) {
        onTitleChanged();
    }
}

void CLabelDoc::ShowLabel(std::unique_ptr<CLabelHandle> handle) {
    m_handle = std::move(handle);
    m_view->ShowStoredLabel(m_handle.get());
    SetTitleFromSpine(m_handle->Record().Spine);
    UpdateStatusPanes();
}

void CLabelDoc::ShowNewLabel(const LabelRecord& record) {
    m_view->ShowUnsavedLabel(record);
    m_view->Editor().SetModified(false);
    SetTitleFromSpine(record.Spine);
    if (m_host.IsImportingHandedOverFile()) {
        SetModifiedFlag(true);
    }
}

void CLabelDoc::ApplyRead(const LabelRecord& read, bool edited) {
    LabelRecord& r = m_handle->Record();
    r.Spine = read.Spine;
    r.Copies = read.Copies;
    r.Extra1Text = read.Extra1Text;
    r.Extra1Numbers = read.Extra1Numbers;
    r.Extra2Text = read.Extra2Text;
    r.Extra2Numbers = read.Extra2Numbers;
    r.EditStatus = edited ? Edited : NotEdited;
    const int pockets = FormatInfo(m_format).pockets;
    if (pockets >= 1) {
        r.Pocket1Head = read.Pocket1Head;
        r.Author1 = read.Author1;
        r.Title1 = read.Title1;
    }
    if (pockets >= 2) {
        r.Pocket2Head = read.Pocket2Head;
        r.Author2 = read.Author2;
        r.Title2 = read.Title2;
    }
}

bool CLabelDoc::SaveLabel(CLabelFile& file) {
    LabelRecord read;
    const bool checked = m_view->ReadFromEditor(read);
    const bool edited = m_view->Editor().GetEdited();
    if (!checked) {
        return false;
    }
    StoreResult result = StoreResult::Success;
    if (m_handle) {
        const LabelRecord before = m_handle->Record();
        m_view->KeepHiddenLines(before, read);
        ApplyRead(read, edited);
        result = static_cast<StoreResult>(m_handle->Update());
        if (result != StoreResult::Success) {
            m_handle->Record() = before; // what is stored is still the old label
        }
        m_host.RefreshLabelRow(Summary());
    } else {
        read.EditStatus = edited ? Edited : NotEdited;
        read.PrintStatus = NotMarked;
        std::unique_ptr<CLabelHandle> handle;
        result = InsertLabelInFreeSecond(file, read, handle);
        m_handle = std::move(handle);
    }
    m_lastSaveStored = result == StoreResult::Success;
    if (m_lastSaveStored) {
        // The window keeps its title: "SL4 Label 3" for a label saved new, the spine it was
        // opened with for a stored one.
        SetModifiedFlag(false);
    } else {
        Message(result == StoreResult::ReadOnly
                    ? StoreMessages::ReadOnlyFile
                    : StoreMessages::Unless(result, StoreMessages::SaveFailed));
    }
    UpdateStatusPanes();
    return true;
}

bool CLabelDoc::IsModified() {
    SetModifiedFlag(m_view->Editor().GetModified() || m_modified);
    return m_modified;
}

void CLabelDoc::SetModifiedFlag(bool modified) {
    m_view->Editor().SetModified(modified);
    m_modified = modified;
}

bool CLabelDoc::SaveModified() {
    if (!IsModified()) {
        return true;
    }
    if (onActivate) {
        onActivate();
    }
    Prompts::Answer answer = Prompts::Answer::No;
    if (m_host.IsWarnBeforeClose()) {
        answer = Prompts::Ask(m_host.Window(), ProgramText(LabelMessages::SaveChanges).arg(m_title),
                              Prompts::Buttons::YesNoCancel, Prompts::Answer::Yes);
    }
    switch (answer) {
    case Prompts::Answer::Yes:
        // A label that could not be stored keeps its window, so that it is not lost.
        return SaveLabel(m_host.GetLabelFile()) && m_lastSaveStored;
    case Prompts::Answer::No:
        SetModifiedFlag(false);
        return true;
    default:
        return false;
    }
}

CLabelSummary CLabelDoc::Summary() const {
    const LabelRecord& r = m_handle->Record();
    return CLabelSummary(m_handle->Key(), r.Spine, r.Author1, r.Title1, r.Copies, r.EditStatus,
                         r.PrintStatus);
}

void CLabelDoc::UpdateStatusPanes() {
    const bool edited =
        (m_handle && m_handle->Record().EditStatus != NotEdited) || m_view->Editor().GetEdited();
    const int32_t print = m_handle ? m_handle->Record().PrintStatus : NotMarked;
    m_host.SetLabelStatus(edited ? LabelMessages::Edited : LabelMessages::NotEdited,
                          print == Marked    ? LabelMessages::Marked
                          : print == Printed ? LabelMessages::Printed
                                             : LabelMessages::NotMarked);
}

bool CLabelDoc::UpdateCommand(CommandId id, bool& enabled) {
    switch (id) {
    case CommandId::Save:
        enabled = IsModified() && !m_view->Editor().IsBlocked();
        return true;
    case CommandId::DeleteLabels:
    case CommandId::CopyLabels:
    case CommandId::MoveLabels:
        enabled = m_handle != nullptr;
        return true;
    case CommandId::PrintNow:
    case CommandId::MarkForPrint:
        enabled = !m_view->Editor().IsBlocked();
        return true;
    default:
        return false;
    }
}

bool CLabelDoc::RunCommand(CommandId id) {
    switch (id) {
    case CommandId::Save:
        SaveLabel(m_host.GetLabelFile());
        return true;
    case CommandId::DeleteLabels:
        DeleteLabel();
        return true;
    case CommandId::CopyLabels:
    case CommandId::MoveLabels:
        CopyOrMove(id == CommandId::MoveLabels);
        return true;
    default:
        return false;
    }
}

void CLabelDoc::DeleteLabel() {
    if (Prompts::Ask(m_host.Window(), LabelMessages::DeleteActive, Prompts::Buttons::YesNo,
                     Prompts::Answer::No) != Prompts::Answer::Yes) {
        return;
    }
    const int32_t key = m_handle->Key();
    const QString title = DisplayText(TitleFromSpine(m_handle->Record().Spine));
    if (const int result = m_handle->Delete()) {
        if (static_cast<StoreResult>(result) == StoreResult::ReadOnly) {
            Message(StoreMessages::ReadOnlyFile);
        } else {
            Message(StoreMessages::Unless(result, StoreMessages::NotDeleted), title);
        }
        return;
    }
    m_handle.reset();
    m_host.RemoveLabelRow(key);
    if (onCloseRequested) {
        onCloseRequested();
    }
}

QString CLabelDoc::ChooseTarget(bool move) {
    Prompts::FileRequest request;
    request.title = move ? LabelMessages::MoveTitle : LabelMessages::CopyTitle;
    request.folder = m_host.CopyMoveFolder();
    request.fileName = QStringLiteral("*.lbl");
    request.filter = LabelMessages::LabelFilter;
    for (;;) {
        const QString path = Prompts::ChooseFile(m_host.Window(), request);
        if (path.isEmpty()) {
            return path;
        }
        m_host.SetCopyMoveFolder(QFileInfo(path).absolutePath());
        // A new file is made only when the user says so; else the dialog comes again.
        if (ConfirmCreate(m_host.Window(), path)) {
            return path;
        }
    }
}

// The file labels go to: the current one, or `other` opened (or made) on `path`; null after
// the message when neither works.
CLabelFile* CLabelDoc::OpenTarget(const QString& path, CLabelFile& other) {
    CLabelFile& current = m_host.GetLabelFile();
    if (SameFile(path, QString::fromStdString(current.GetPath()))) {
        return &current;
    }
    const StoreResult opened = other.Open(path.toStdString());
    if (opened == StoreResult::Success) {
        return &other;
    }
    if (opened != StoreResult::FileNotFound) {
        Message(StoreMessages::Unless(opened, StoreMessages::CouldNotOpen));
        return nullptr;
    }
    if (other.Create(path.toStdString()) != StoreResult::Success) {
        Message(StoreMessages::CouldNotCreate);
        return nullptr;
    }
    return &other;
}

bool CLabelDoc::InsertInto(CLabelFile& target, bool move) {
    std::unique_ptr<CLabelHandle> copy;
    const StoreResult result = InsertLabelInFreeSecond(target, m_handle->Record(), copy);
    // With a handle the label is written, even when its lock could not be taken: it counts as
    // stored, as it does when the list copies or moves it.
    if (!copy) {
        if (result == StoreResult::DiskFull) {
            Message(LabelMessages::DiskFullChooseAnother);
        } else {
            Message(StoreMessages::NotAdded, m_title);
        }
        return false;
    }
    if (!move) {
        CLabelSummary summary = Summary();
        summary.Key = copy->Key();
        m_host.RefreshLabelRow(summary);
    }
    return true;
}

void CLabelDoc::CopyOrMove(bool move) {
    const QString path = ChooseTarget(move);
    if (path.isEmpty()) {
        return;
    }
    if (move && SameFile(path, QString::fromStdString(m_host.GetLabelFile().GetPath()))) {
        Message(LabelMessages::MoveToSameFile);
        return;
    }
    WaitCursor wait;
    CLabelFile other;
    CLabelFile* target = OpenTarget(path, other);
    if (!target) {
        return;
    }
    if (IsModified()) {
        const bool save =
            move ||
            Prompts::Ask(m_host.Window(), ProgramText(LabelMessages::SaveChanges).arg(m_title),
                         Prompts::Buttons::YesNo, Prompts::Answer::Yes) == Prompts::Answer::Yes;
        if (save) {
            SaveLabel(m_host.GetLabelFile());
        }
    }
    bool closeDocument = false;
    if (InsertInto(*target, move) && move) {
        const int32_t key = m_handle->Key();
        if (m_handle->Delete() != 0) {
            Message(StoreMessages::NotDeleted, m_title);
        } else {
            m_handle.reset();
            m_host.RemoveLabelRow(key);
            closeDocument = true;
        }
    }
    if (target == &other && other.Close() != StoreResult::Success) {
        Message(StoreMessages::CouldNotClose);
    }
    if (closeDocument && onCloseRequested) {
        onCloseRequested();
    }
}
