// Copy Label(s) and Move Label(s): the selected labels into another label file (a copy may go
// into the open file itself).
#include "CLabelListDoc.h"
#include "CLabelListView.h"
#include "LabelListHost.h"

#include "gui/ConfirmCreate.h"
#include "gui/Prompts.h"
#include "gui/SameFile.h"
#include "gui/Text.h"
#include "gui/WaitCursor.h"
#include "store/Clock.h"
#include "store/LabelInsertion.h"
#include "store/StoreMessages.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr std::string_view MoveToSameFile =
    "Labels can not be moved to the same label file.\nChoose another label file or cancel.";

QString CurrentPath(LabelListHost& host) {
    return QFile::decodeName(host.GetLabelFile().GetPath().c_str());
}

} // namespace

QString CLabelListView::ChooseTargetFile(bool move) {
    Prompts::FileRequest request;
    request.title =
        move ? QStringLiteral("Move To Label File") : QStringLiteral("Copy To Label File");
    request.folder = m_host.CopyMoveFolder();
    request.fileName = QStringLiteral("*.lbl");
    request.filter = QStringLiteral("Label Files (*.lbl)|*.lbl|All Files (*.*)|*.*||");
    for (;;) {
        QString path = Prompts::ChooseFile(m_host.Window(), request);
        if (path.isEmpty()) {
            return {};
        }
        // A name typed without an extension is a label file's name.
        if (QFileInfo(path).suffix().isEmpty()) {
            path += QStringLiteral(".lbl");
        }
        m_host.SetCopyMoveFolder(QFileInfo(path).absolutePath());
        if (move && SameFile(path, CurrentPath(m_host))) {
            Tell(MoveToSameFile);
        } else if (ConfirmCreate(m_host.Window(), path)) {
            return path;
        }
    }
}

std::unique_ptr<CLabelFile> CLabelListView::OpenTargetFile(const QString& path) {
    auto file = std::make_unique<CLabelFile>();
    const std::string name = QFile::encodeName(path).toStdString();
    const StoreResult opened = file->Open(name);
    if (opened == StoreResult::FileNotFound) {
        if (file->Create(name) != StoreResult::Success) {
            Tell(StoreMessages::CouldNotCreate);
            return nullptr;
        }
    } else if (opened != StoreResult::Success) {
        Tell(StoreMessages::CouldNotOpen);
        return nullptr;
    }
    if (file->IsReadOnly()) {
        Tell(StoreMessages::ReadOnlyFile);
        return nullptr;
    }
    return file;
}

void CLabelListView::CloseTargetFile(std::unique_ptr<CLabelFile> file) {
    if (file && file->Close() != StoreResult::Success) {
        Tell(StoreMessages::CouldNotClose);
    }
}

StoreResult CLabelListView::InsertCopy(CLabelFile& target, const LabelRecord& record,
                                       int64_t& previous) {
    if (previous != 0) {
        WaitForNextSecond(previous);
    }
    std::unique_ptr<CLabelHandle> added;
    const StoreResult result = InsertLabelInFreeSecond(target, record, added);
    if (!added) {
        return result == StoreResult::Success ? StoreResult::Refused : result;
    }
    // With a handle the label is written, even when its lock could not be taken.
    previous = added->Key();
    if (added->IsLocked()) {
        added->Unlock();
    }
    return StoreResult::Success;
}

CLabelListView::Step CLabelListView::CopyOne(CLabelFile& target, int32_t key, const QString& spine,
                                             int64_t& previous) {
    std::unique_ptr<CLabelHandle> source;
    // Without the lock: a label someone has open can still be copied.
    const StoreResult read = m_host.GetLabelFile().ReadLabel(key, source, false);
    if (read != StoreResult::Success) {
        TellReadFailure(read, spine, StoreMessages::NotUpdated);
        return Step::Next;
    }
    const StoreResult inserted = InsertCopy(target, source->Record(), previous);
    if (inserted == StoreResult::DiskFull) {
        Tell(StoreMessages::DiskFullNotCompleted);
        return Step::Stop;
    }
    if (inserted != StoreResult::Success) {
        Tell(StoreMessages::NotAdded, spine);
    }
    return Step::Next;
}

CLabelListView::Step CLabelListView::MoveOne(CLabelFile& target, int32_t key, const QString& spine,
                                             int64_t& previous) {
    std::unique_ptr<CLabelHandle> source;
    const StoreResult read = m_host.GetLabelFile().ReadLabel(key, source, true);
    if (read != StoreResult::Success) {
        TellReadFailure(read, spine, StoreMessages::NotUpdated);
        return Step::Next;
    }
    const StoreResult inserted = InsertCopy(target, source->Record(), previous);
    if (inserted == StoreResult::DiskFull) {
        Tell(StoreMessages::DiskFullNotCompleted);
        return Step::Stop;
    }
    if (inserted != StoreResult::Success) {
        Tell(StoreMessages::NotAdded, spine);
        return Step::Next;
    }
    if (source->Delete() != 0) {
        Tell(StoreMessages::NotDeleted, spine);
        return Step::Next;
    }
    m_document.RemoveLabelRow(key);
    return Step::Removed;
}

void CLabelListView::CopyLabels() {
    const QString path = ChooseTargetFile(false);
    if (path.isEmpty()) {
        return;
    }
    std::unique_ptr<CLabelFile> other;
    if (!SameFile(path, CurrentPath(m_host))) {
        other = OpenTargetFile(path);
        if (!other) {
            return;
        }
    }
    CLabelFile& target = other ? *other : m_host.GetLabelFile();
    WaitCursor wait;
    int64_t previous = 0;
    WalkSelected(
        [&](int32_t key, const QString& spine) { return CopyOne(target, key, spine, previous); });
    CloseTargetFile(std::move(other));
}

void CLabelListView::MoveLabels() {
    // Moving out of a file that may only be read would leave every label in both files.
    if (RefusedAsReadOnly()) {
        return;
    }
    const QString path = ChooseTargetFile(true);
    if (path.isEmpty()) {
        return;
    }
    std::unique_ptr<CLabelFile> target = OpenTargetFile(path);
    if (!target) {
        return;
    }
    {
        WaitCursor wait;
        int64_t previous = 0;
        WalkSelected([&](int32_t key, const QString& spine) {
            return MoveOne(*target, key, spine, previous);
        });
        CloseTargetFile(std::move(target));
    }
    AfterRemovals();
}
