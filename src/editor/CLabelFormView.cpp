#include "CLabelFormView.h"

#include "CLabelDoc.h"
#include "LabelMessages.h"

#include "gui/Prompts.h"
#include "gui/Text.h"
#include "print/LabelPrinting.h"
#include "store/LabelTextSteps.h"
#include "store/StoreMessages.h"

#include <QVBoxLayout>

namespace {

enum class Part { Head, Author, Title };

// A pocket text: where it lives in the record and in the editor, and which block it is.
struct PocketText {
    std::string LabelRecord::*member;
    std::string (LabelEditorInterface::*get)() const;
    void (LabelEditorInterface::*set)(const std::string&);
    int pocket;
    Part part;
};

using E = LabelEditorInterface;
const PocketText kPocketTexts[] = {
    {&LabelRecord::Pocket1Head, &E::GetPocket1Head, &E::SetPocket1Head, 1, Part::Head},
    {&LabelRecord::Author1, &E::GetAuthor1, &E::SetAuthor1, 1, Part::Author},
    {&LabelRecord::Title1, &E::GetTitle1, &E::SetTitle1, 1, Part::Title},
    {&LabelRecord::Pocket2Head, &E::GetPocket2Head, &E::SetPocket2Head, 2, Part::Head},
    {&LabelRecord::Author2, &E::GetAuthor2, &E::SetAuthor2, 2, Part::Author},
    {&LabelRecord::Title2, &E::GetTitle2, &E::SetTitle2, 2, Part::Title},
};

int LinesOf(const LabelFormatInfo& info, Part part) {
    return part == Part::Head ? info.headLines
                              : (part == Part::Author ? info.authorLines : info.titleLines);
}

bool IsNumbersText(const std::string& text) {
    return text.find_first_not_of("0123456789-,\" ") == std::string::npos;
}

bool HasMirrorEdits(LabelFormat format) {
    return format == LabelFormat::SL4 || format == LabelFormat::SL6;
}

} // namespace

CLabelFormView::CLabelFormView(LabelFormat format, CLabelDoc& document, LabelWindowHost& host,
                               QWidget* parent)
    : QWidget(parent), m_format(format), m_document(document), m_host(host),
      m_editor(CreateLabelEditor(format, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor->Widget());
    if (HasMirrorEdits(format)) {
        // Editors opened later start with the option as the user last left it.
        m_editor->OnMirrorEditsChanged(this, [this] {
            if (m_editor->GetMirrorEdits() != m_host.GetMirrorEdits()) {
                m_host.ToggleMirrorEdits();
            }
        });
    }
}

void CLabelFormView::InitialUpdate() {
    m_editor->SetMirrorEdits(HasMirrorEdits(m_format) && m_host.GetMirrorEdits());
    m_editor->SetModified(false);
    QString face;
    int size = 12;
    m_host.LabelFont(face, size);
    m_editor->SetLabelFont(face, size);
    m_editor->Reset();
    m_editor->SetInsertMode(m_host.IsInsertMode());
    m_editor->SetSpine({});
    // Typing starts on the spine, as on the label itself.
    if (QWidget* spine = m_editor->Widget()->findChild<QWidget*>(QStringLiteral("spine"))) {
        setFocusProxy(spine);
    }
}

void CLabelFormView::ShowRecord(const LabelRecord& record) {
    const LabelFormatInfo& info = FormatInfo(m_format);
    m_editor->SetCopies(static_cast<int16_t>(record.Copies));
    m_editor->SetExtra1Text(record.Extra1Text);
    m_editor->SetExtra2Text(record.Extra2Text);
    m_editor->SetExtra1Numbers(record.Extra1Numbers);
    m_editor->SetExtra2Numbers(record.Extra2Numbers);
    m_editor->SetEdited(record.EditStatus != NotEdited);
    for (const auto& text : kPocketTexts) {
        if (text.pocket <= info.pockets) {
            const int lines = LinesOf(info, text.part);
            (m_editor->*text.set)(StripTrailingBreaks(KeepLines(record.*text.member, lines)));
        }
    }
    m_editor->SetSpine(StripTrailingBreaks(KeepLines(record.Spine, info.spineLines)));
}

void CLabelFormView::ShowStoredLabel(CLabelHandle* handle) {
    ShowRecord(handle->Record());
    m_editor->SetModified(false);
}

void CLabelFormView::ShowUnsavedLabel(const LabelRecord& record) {
    ShowRecord(record);
}

bool CLabelFormView::ReadFromEditor(LabelRecord& out) {
    return ReadFromEditor(out, false);
}

bool CLabelFormView::ReadFromEditor(LabelRecord& out, bool keepRefused) {
    if (m_editor->IsBlocked()) {
        return false; // the editor shows which character cannot be stored
    }
    LabelRecord read;
    read.Copies = m_editor->GetCopies();
    if (read.Copies == 0) {
        return false;
    }
    read.Extra1Text = m_editor->GetExtra1Text();
    read.Extra2Text = m_editor->GetExtra2Text();
    read.Extra1Numbers = m_editor->GetExtra1Numbers();
    read.Extra2Numbers = m_editor->GetExtra2Numbers();
    const int pockets = FormatInfo(m_format).pockets;
    for (const auto& text : kPocketTexts) {
        if (text.pocket <= pockets) {
            read.*text.member = (m_editor->*text.get)();
        }
    }
    read.Spine = m_editor->GetSpine();
    if (!CheckRead(read)) {
        if (keepRefused) {
            out = read;
        }
        return false;
    }
    out = read;
    return true;
}

void CLabelFormView::KeepHiddenLines(const LabelRecord& stored, LabelRecord& read) const {
    const LabelFormatInfo& info = FormatInfo(m_format);
    auto keep = [](const std::string& whole, int lines, std::string& text) {
        if (text == StripTrailingBreaks(KeepLines(whole, lines))) {
            text = whole;
        }
    };
    for (const auto& text : kPocketTexts) {
        if (text.pocket <= info.pockets) {
            keep(stored.*text.member, LinesOf(info, text.part), read.*text.member);
        }
    }
    keep(stored.Spine, info.spineLines, read.Spine);
}

bool CLabelFormView::CheckRead(const LabelRecord& read) {
    if (m_format == LabelFormat::SP1 && read.Spine.empty()) {
        Prompts::Show(m_host.Window(), LabelMessages::SpineEmpty);
        return false;
    }
    if (m_format != LabelFormat::SP1 && read.Spine.empty() && read.Pocket1Head.empty() &&
        read.Author1.empty() && read.Title1.empty()) {
        Prompts::Show(m_host.Window(), LabelMessages::BothEmpty);
        return false;
    }
    if (m_format == LabelFormat::SL4 &&
        !(IsNumbersText(read.Extra1Numbers) && IsNumbersText(read.Extra2Numbers))) {
        Prompts::Show(m_host.Window(), LabelMessages::NumbersField);
        return false;
    }
    return true;
}

bool CLabelFormView::UpdateCommand(CommandId id, bool& enabled) {
    switch (id) {
    case CommandId::Copy:
    case CommandId::Cut:
        enabled = m_editor->CanCopy();
        return true;
    case CommandId::Paste:
        enabled = m_editor->CanPaste();
        return true;
    case CommandId::Undo:
        enabled = m_editor->CanUndo();
        return true;
    case CommandId::InsertKey:
        enabled = true;
        return true;
    case CommandId::MarkForPrint:
        enabled = !Handle() || Handle()->Record().PrintStatus != Marked;
        return true;
    case CommandId::UnmarkForPrint:
        enabled = Handle() && Handle()->Record().PrintStatus == Marked;
        return true;
    default:
        return false;
    }
}

bool CLabelFormView::RunCommand(CommandId id) {
    switch (id) {
    case CommandId::Copy:
        m_editor->Copy();
        return true;
    case CommandId::Cut:
        m_editor->Cut();
        return true;
    case CommandId::Paste:
        m_editor->Paste();
        return true;
    case CommandId::Undo:
        m_editor->Undo();
        return true;
    case CommandId::InsertKey:
        m_editor->SetInsertMode(m_host.IsInsertMode());
        return true;
    case CommandId::MarkForPrint:
        MarkForPrint();
        return true;
    case CommandId::UnmarkForPrint:
        UnmarkForPrint();
        return true;
    case CommandId::PrintNow:
        PrintNow();
        return true;
    default:
        return false;
    }
}

void CLabelFormView::MarkForPrint() {
    if (!Handle() && (!m_document.SaveLabel(m_host.GetLabelFile()) || !Handle())) {
        return;
    }
    CLabelHandle* handle = Handle();
    const int32_t before = handle->Record().PrintStatus;
    handle->Record().PrintStatus = Marked;
    if (handle->Update() != 0) {
        handle->Record().PrintStatus = before; // not stored: keep showing what is
    }
    m_host.RefreshLabelRow(m_document.Summary());
    m_document.UpdateStatusPanes();
}

void CLabelFormView::UnmarkForPrint() {
    CLabelHandle* handle = Handle();
    handle->Record().PrintStatus = NotMarked;
    if (handle->Update() != 0) {
        handle->Record().PrintStatus = Marked;
        Prompts::Show(m_host.Window(), WithArgument(StoreMessages::NotUpdated, m_document.Title()));
        return;
    }
    m_host.RefreshLabelRow(m_document.Summary());
    m_document.UpdateStatusPanes();
}

PrintTexts CLabelFormView::TextsToPrint(const LabelRecord& read) const {
    PrintTexts texts;
    texts.format = static_cast<int16_t>(m_format);
    texts.copies = static_cast<int16_t>(read.Copies);
    texts.extra1Text = read.Extra1Text;
    texts.extra2Text = read.Extra2Text;
    texts.extra1Numbers = read.Extra1Numbers;
    texts.extra2Numbers = read.Extra2Numbers;
    texts.spine = EnsureTrailingBreak(read.Spine);
    // The texts as the editor holds them: the editor already keeps them to the lines the
    // format prints.
    const int mode = static_cast<int>(m_format);
    auto pocket = [mode](const std::string& head, const std::string& author,
                         const std::string& title) {
        return ComposePocket(EnsureTrailingBreak(head), EnsureTrailingBreak(author),
                             EnsureTrailingBreak(title), mode);
    };
    if (m_format != LabelFormat::SP1) {
        texts.pocket1 = pocket(read.Pocket1Head, read.Author1, read.Title1);
    }
    if (m_format == LabelFormat::SL4 || m_format == LabelFormat::SL6) {
        texts.pocket2 = pocket(read.Pocket2Head, read.Author2, read.Title2);
    }
    return texts;
}

void CLabelFormView::PrintNow() {
    LabelPrinting& printing = m_host.Printing();
    const auto start = printing.AskStartPosition(m_format);
    if (!start) {
        return;
    }
    CTagPressFont& control = printing.ControlFor(m_format);
    const auto column = static_cast<int16_t>(start->first);
    const auto row = static_cast<int16_t>(start->second);
    bool begun = false;
    if (m_format == LabelFormat::SP1) {
        control.SetStartPosition(column, row);
        begun = control.BeginJob(true);
        printing.ShowPrintStatus(true);
    } else {
        printing.ShowPrintStatus(true);
        control.SetStartPosition(column, row);
        begun = control.BeginJob(true);
    }
    // SL4 prints only a label that could be stored; the other formats print what was read.
    const bool strict = m_format == LabelFormat::SL4;
    LabelRecord read;
    read.Copies = 0;
    int16_t printed = CTagPressFont::Failed;
    if (ReadFromEditor(read, !strict) || !strict) {
        printed = TextsToPrint(read).PrintOn(control);
    }
    control.EndJob();
    printing.ShowPrintStatus(false);
    const bool needsBegun = m_format == LabelFormat::SL4 || m_format == LabelFormat::SL6;
    if ((begun || !needsBegun) && printed == CTagPressFont::Printed && Handle()) {
        LabelPrinting::MarkPrinted(*Handle(), [this](const CLabelSummary& summary) {
            m_host.RefreshLabelRow(summary);
        });
        m_document.UpdateStatusPanes();
    }
}

CLabelHandle* CLabelFormView::Handle() const {
    return m_document.GetHandle();
}

CLabelFormView* CreateLabelView(LabelFormat format, CLabelDoc& document, LabelWindowHost& host,
                                QWidget* parent) {
    switch (format) {
    case LabelFormat::SL6:
        return new CSL6LabelView(document, host, parent);
    case LabelFormat::SLB:
        return new CSLBLabelView(document, host, parent);
    case LabelFormat::SP1:
        return new CSP1LabelView(document, host, parent);
    default:
        return new CSL4LabelView(document, host, parent);
    }
}
