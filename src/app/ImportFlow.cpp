#include "ImportFlow.h"

#include "CImportStatusDlg.h"
#include "CLabelApp.h"
#include "CMainFrame.h"
#include "ImportFormatDialog.h"

#include "app/shell/CUpdateNoticeDlg.h"
#include "app/shell/ProductVersion.h"

#include "editor/CLabelDoc.h"
#include "editor/LabelChildWindow.h"
#include "gui/Text.h"
#include "labeltext/ImportMessages.h"
#include "store/CLabelHandle.h"
#include "store/Clock.h"
#include "store/LabelFormat.h"
#include "store/LabelInsertion.h"
#include "store/LabelTitle.h"
#include "store/StoreMessages.h"

#include <QFile>

namespace {

// While the second of the last stored label lasts, the step looks again this much later.
constexpr int kNextSecondPollMilliseconds = 50;

QString FormatName(LabelFormat format) {
    const std::string_view name = FormatInfo(format).name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString Text(std::string_view text) {
    return ProgramText(text);
}

// `text` with its "%s" replaced by `values`, one after the other.
QString EachFilledIn(QString text, const QStringList& values) {
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"), from);
        if (at < 0) {
            break;
        }
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

} // namespace

ImportFlow::ImportFlow(CMainFrame& frame, CLabelApp& app) : m_frame(frame), m_app(app) {
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &ImportFlow::Step);
}

ImportFlow::~ImportFlow() = default;

void ImportFlow::ShowFileError(QWidget* parent, const QString& path, FileErrorCause cause,
                               const QString& extra, Prompts::Icon icon) {
    const std::string text =
        ImportMessages::FileError(cause, path.toStdString(), extra.toStdString());
    Prompts::Show(parent, QString::fromStdString(text), icon);
}

void ImportFlow::Import(const QString& path, bool interactive, bool header) {
    if (IsActive()) {
        return; // one import at a time
    }
    const FileErrorCause opened = m_file.Open(path.toStdString());
    if (opened != FileErrorCause::None) {
        ShowFileError(&m_frame, path, opened, {}, Prompts::Icon::Error);
        return;
    }
    LabelFormat detected = LabelFormat::SL4;
    LabelFormat headerFormat = LabelFormat::SL4;
    if (!m_file.DetectFormat(header, detected, headerFormat)) {
        Tell(Text(ImportMessages::NoLabels));
        m_file.Close();
        return;
    }
    m_handedOver = !interactive;
    m_format = detected;
    bool deleteFile = false;
    if (interactive) {
        if (!AskFormat(detected)) {
            m_file.Close();
            return;
        }
        if (RunStatusWindow()) {
            if (!m_file.IsReadOnly()) {
                const QString question =
                    EachFilledIn(Text(ImportMessages::SuccessfulDelete)
                                     .replace(QStringLiteral("%i"), QString::number(m_count)),
                                 {path});
                deleteFile = AskUser(question, Prompts::Buttons::YesNo, Prompts::Answer::No) ==
                             Prompts::Answer::Yes;
            }
        } else {
            Tell(QString::fromStdString(
                ImportMessages::WithCount(ImportMessages::NotCompleted, m_count)));
        }
    } else {
        m_frame.SelectFormat(headerFormat);
        const bool completed = RunStatusWindow();
        // A file handed over while this one was imported waits for its own turn.
        QString pending;
        if (m_app.GetPendingLabelFile(pending) && pending == path) {
            m_app.ClearPendingLabelFile();
        }
        if (!completed) {
            Tell(QString::fromStdString(
                ImportMessages::WithCount(ImportMessages::NotCompleted, m_count)));
        }
    }
    m_file.Close();
    if (deleteFile && !QFile::remove(path)) {
        QFile file(path);
        ShowFileError(&m_frame, path,
                      file.exists() ? FileErrorCause::AccessDenied : FileErrorCause::FileNotFound,
                      {}, Prompts::Icon::Error);
    }
}

// The format the file is read with; false when the user cancelled.
bool ImportFlow::AskFormat(LabelFormat detected) {
    LabelFormat chosen = detected;
    if (!ImportFormatDialog::Ask(&m_frame, detected, chosen)) {
        return false;
    }
    m_format = chosen;
    const LabelFormat current = m_frame.GetFormat();
    if (chosen == current) {
        return true;
    }
    const QString text =
        EachFilledIn(Text(ImportMessages::FormatDiffers),
                     {FormatName(chosen), FormatName(current), FormatName(chosen)});
    switch (AskUser(text, Prompts::Buttons::YesNoCancel, Prompts::Answer::Yes)) {
    case Prompts::Answer::Yes:
        m_frame.SelectFormat(chosen);
        return true;
    case Prompts::Answer::No:
        return true;
    default:
        return false;
    }
}

// Runs the status window until the file ends (true) or the import stops short (false).
bool ImportFlow::RunStatusWindow() {
    CImportStatusDlg window(&m_frame);
    m_window = &window;
    m_count = 0;
    m_lastInsert = 0;
    m_waiting.reset();
    m_running = true;
    m_stepTimer.start(0);
    const bool completed = window.exec() == QDialog::Accepted;
    m_running = false;
    m_stepTimer.stop();
    m_waiting.reset();
    m_window = nullptr;
    return completed;
}

void ImportFlow::Step() {
    if (!m_running || !m_window || !m_window->isVisible()) {
        return;
    }
    if (m_handedOver) {
        HandedOverStep();
    } else {
        ImportStep();
    }
    if (m_running && m_window && m_window->isVisible() && !m_stepTimer.isActive()) {
        m_stepTimer.start(0);
    }
}

bool ImportFlow::ReadNextLabel(LabelRecord& record) {
    switch (m_file.ReadImportLabel(m_format, record)) {
    case ImportReadResult::NoLabelLeft:
        EndWindow(true);
        return false;
    case ImportReadResult::Malformed:
        EndWindow(false);
        Tell(Text(ImportMessages::ReadError));
        return false;
    case ImportReadResult::LabelRead:
        break;
    }
    return true;
}

void ImportFlow::ImportStep() {
    if (!m_waiting) {
        LabelRecord record;
        if (!ReadNextLabel(record)) {
            return;
        }
        m_waiting = std::move(record);
    }
    if (Clock::Current().NowSeconds() == m_lastInsert) {
        m_stepTimer.start(kNextSecondPollMilliseconds);
        return;
    }
    StoreWaitingLabel();
}

void ImportFlow::StoreWaitingLabel() {
    for (;;) {
        std::unique_ptr<CLabelHandle> handle;
        const StoreResult result =
            InsertLabelInFreeSecond(m_frame.GetLabelFile(), *m_waiting, handle);
        // With a handle the label is written, even when its lock could not be taken.
        if (handle) {
            m_lastInsert = handle->Key();
            m_waiting.reset();
            ++m_count;
            m_window->SetProgress(m_count, m_file.ShareRead());
            m_frame.UpdateCommandUI(); // the label count in the status bar
            return;                    // the handle goes, and the new label's lock with it
        }
        if (result != StoreResult::DiskFull) {
            const QString spine = DisplayText(TitleFromSpine(m_waiting->Spine));
            m_waiting.reset();
            EndWindow(false);
            Tell(WithArgument(StoreMessages::NotAdded, spine));
            return;
        }
        if (AskUser(Text(ImportMessages::DiskFullChooseAnother), Prompts::Buttons::YesNo,
                    Prompts::Answer::Yes) != Prompts::Answer::Yes) {
            EndWindow(false);
            return;
        }
        m_running = false;
        const bool other = m_frame.ChooseOtherLabelFile();
        m_running = true;
        if (!other) {
            EndWindow(false);
            return;
        }
    }
}

void ImportFlow::HandedOverStep() {
    HandedOverHeader header;
    m_file.ReadHandedOverHeader(header);
    LabelRecord record;
    if (!ReadNextLabel(record)) {
        return;
    }
    if (LabelChildWindow* window = m_frame.CreateLabelWindow()) {
        window->Document().ShowNewLabel(record);
    }
    OfferUpdate(header);
}

// A handed-over file may announce another version of the program: the notice says so once a
// run, and after Download the program ends half a second later so that it can be replaced.
void ImportFlow::OfferUpdate(const HandedOverHeader& header) {
    QString version;
    if (m_updateNoticeShown || !header.versionMarked || !GetProductVersion(version) ||
        !AnnouncesOtherVersion(version, QString::fromStdString(header.version))) {
        return;
    }
    m_updateNoticeShown = true;
    const bool running = m_running;
    m_running = false;
    const bool download = ShowUpdateNotice(&m_frame, QString::fromStdString(header.downloadAddress),
                                           QString::fromStdString(header.linkText));
    m_running = running;
    if (download) {
        m_frame.EndForUpdate();
    }
}

void ImportFlow::EndWindow(bool completed) {
    m_stepTimer.stop();
    if (m_window) {
        m_window->done(completed ? QDialog::Accepted : QDialog::Rejected);
    }
}

// The import's own questions and messages hold the steps while they are up.
void ImportFlow::Tell(const QString& text, Prompts::Icon icon) {
    const bool running = m_running;
    m_running = false;
    Prompts::Show(&m_frame, text, icon);
    m_running = running;
}

Prompts::Answer ImportFlow::AskUser(const QString& text, Prompts::Buttons buttons,
                                    Prompts::Answer defaultAnswer) {
    const bool running = m_running;
    m_running = false;
    const Prompts::Answer answer = Prompts::Ask(&m_frame, text, buttons, defaultAnswer);
    m_running = running;
    return answer;
}
