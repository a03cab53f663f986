/*
 * Builds and runs the editing widget for one label. The constructor creates a text field for each
 * text the format shows, then lays the fields out in spine, pocket and extras blocks. It adds the
 * copies, Edited and Mirror edits controls and a red message line, then applies the default font
 * and resets. Texts the format hides live in m_keptTexts, so GetText and SetText send each text
 * either to its field or to that array. Each field gets LabelSizeRefusal as its label check, which
 * weighs the stored bytes of all eleven texts against kMaxTextBytes. User changes pass through
 * OnUserChangedText or OnUserChangedOption, which set the modified flag, rebuild the message and
 * emit StateChanged, the signal the window's commands follow.
 */
#include "LabelEditor.h"

#include "LabelTextField.h"
#include "store/StoredLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Text = LabelEditor::Text;

// The default face of label text until the view sets the one chosen for printing.
constexpr const char* kDefaultFace = "ALA BT Courier";
// Used at construction and whenever SetLabelFont is given a point size below 1.
constexpr int kDefaultPointSize = 12;
// The shown widths, in characters, only size the extras fields; what those fields accept comes
// from LimitsOf.
constexpr int kExtraTextShownWidth = 20;
constexpr int kNumbersShownWidth = 12;
// Matches the copies validator, which admits at most three digits.
constexpr int kMaxCopies = 999;
// The message line's minimum height, counted in lines of its own font.
constexpr int kMessageLines = 3;

// One row of the table BuildFields walks; the caption is only marked for translation here and goes
// through tr when the field is built.
struct FieldSpec {
    Text text;
    const char* objectName;
    const char* caption; // names the text in messages
};

// In the order the user moves through the fields.
constexpr std::array<FieldSpec, LabelEditor::kTextCount> kFieldSpecs{{
    {Text::Spine, "spine", QT_TRANSLATE_NOOP("LabelEditor", "Spine")},
    {Text::Pocket1Head, "pocket1Head", QT_TRANSLATE_NOOP("LabelEditor", "Pocket 1 head")},
    {Text::Author1, "author1", QT_TRANSLATE_NOOP("LabelEditor", "Author 1")},
    {Text::Title1, "title1", QT_TRANSLATE_NOOP("LabelEditor", "Title 1")},
    {Text::Pocket2Head, "pocket2Head", QT_TRANSLATE_NOOP("LabelEditor", "Pocket 2 head")},
    {Text::Author2, "author2", QT_TRANSLATE_NOOP("LabelEditor", "Author 2")},
    {Text::Title2, "title2", QT_TRANSLATE_NOOP("LabelEditor", "Title 2")},
    {Text::Extra1Text, "extra1Text", QT_TRANSLATE_NOOP("LabelEditor", "Extra 1")},
    {Text::Extra1Numbers, "extra1Numbers", QT_TRANSLATE_NOOP("LabelEditor", "Extra 1 numbers")},
    {Text::Extra2Text, "extra2Text", QT_TRANSLATE_NOOP("LabelEditor", "Extra 2")},
    {Text::Extra2Numbers, "extra2Numbers", QT_TRANSLATE_NOOP("LabelEditor", "Extra 2 numbers")},
}};

// Row captions of a pocket block, indexed by PocketRowOf.
constexpr std::array<const char*, 3> kPocketRowLabels{
    QT_TRANSLATE_NOOP("LabelEditor", "Head"),
    QT_TRANSLATE_NOOP("LabelEditor", "Author"),
    QT_TRANSLATE_NOOP("LabelEditor", "Title"),
};

// The text budget is the largest record less its fixed part and one ending zero byte per text. A
// change to StoredLabel's sizes stops the build until kMaxTextBytes agrees.
static_assert(LabelEditor::kMaxTextBytes ==
              StoredLabel::MaxRecordLength - StoredLabel::FixedPartLength - LabelEditor::kTextCount);

// Relies on the enumerators running 0 to 10 without gaps, since the result indexes m_fields and
// m_keptTexts.
size_t IndexOf(Text text) {
    return static_cast<size_t>(text);
}

// 0 for texts outside the pockets, else the pocket (1 or 2).
int PocketOf(Text text) {
    // Relies on each pocket's three texts being consecutive in the enum.
    if (text >= Text::Pocket1Head && text <= Text::Title1) {
        return 1;
    }
    return text >= Text::Pocket2Head && text <= Text::Title2 ? 2 : 0;
}

// 0 head, 1 author, 2 title within a pocket.
int PocketRowOf(Text text) {
    // Only meaningful for pocket texts. For example, Title2 is 6, so (6 - 1) % 3 = 2, a title;
    // Pocket2Head is 4, so 3 % 3 = 0, a head.
    return (static_cast<int>(text) - static_cast<int>(Text::Pocket1Head)) % 3;
}

Text PocketText(int pocket, int row) {
    // The inverse of PocketOf and PocketRowOf: pocket 2, row 1 gives 1 + 3 + 1 = 5, which is
    // Author2.
    return static_cast<Text>(static_cast<int>(Text::Pocket1Head) + 3 * (pocket - 1) + row);
}

bool Shows(Text text, const LabelFormatInfo& info) {
    // Texts outside the pockets have pocket 0, so every format shows them. A one-pocket format
    // shows pocket 1 (1 <= 1) but not pocket 2.
    return PocketOf(text) <= info.pockets;
}

LabelTextLimits LimitsOf(Text text, const LabelFormatInfo& info) {
    // The spine takes the format's line count at kSpineLineWidth. The extras take one line with
    // width 0, which LimitSentence reports without a width.
    if (text == Text::Spine) {
        return {info.spineLines, kSpineLineWidth};
    }
    if (PocketOf(text) == 0) {
        return {1, 0};
    }
    // In PocketRowOf order: head, author, title.
    const std::array<int, 3> lines{info.headLines, info.authorLines, info.titleLines};
    return {lines[size_t(PocketRowOf(text))], kPocketLineWidth};
}

// The width the field is sized to, apart from what it accepts.
int ShownWidthOf(Text text) {
    switch (text) {
    case Text::Spine:
        return kSpineLineWidth;
    case Text::Extra1Text:
    case Text::Extra2Text:
        return kExtraTextShownWidth;
    case Text::Extra1Numbers:
    case Text::Extra2Numbers:
        return kNumbersShownWidth;
    default:
        return kPocketLineWidth;
    }
}

// Used when a field refuses input without giving a reason. With 2 lines and width 30 it reads
// "Title 1 holds at most 2 lines of 30 characters."
QString LimitSentence(const LabelTextField& field) {
    const LabelTextLimits& limits = field.Limits();
    const QString lines = limits.maxLines == 1 ? LabelEditor::tr("one line")
                                               : LabelEditor::tr("%1 lines").arg(limits.maxLines);
    const QString width =
        limits.maxWidth > 0 ? LabelEditor::tr(" of %1 characters").arg(limits.maxWidth) : QString();
    return LabelEditor::tr("%1 holds at most %2%3.").arg(field.Caption(), lines, width);
}

size_t StoredBytesOf(const QString& shown) {
    const ala::ConversionResult result = LibraryText::Store(shown);
    // When conversion fails, only the storable part is counted, which matches what the getter
    // gives back for a blocked text.
    return result.Ok() ? result.text.size() : LibraryText::StoreStorable(shown).size();
}

// Called only for fields that report IsBlocked, so front() is taken without a check.
QString UnstorableSentence(const LabelTextField& field) {
    const QList<LibraryText::Unstorable> problems = field.Unstorable();
    QString sentence =
        LabelEditor::tr("%1: %2").arg(field.Caption(), LibraryText::Explain(problems.front()));
    if (problems.size() > 1) {
        // The %n plural form: three problems give " (2 more in this text)".
        sentence += LabelEditor::tr(" (%n more in this text)", nullptr, int(problems.size() - 1));
    }
    return sentence;
}

// A label naming `buddy`, found by the buddy's name with "Label" after it.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    // For example, the copies box gets the label name "copiesLabel".
    label->setObjectName(buddy->objectName() + QStringLiteral("Label"));
    return label;
}

// Moves a label's text down onto the baseline of the first line of `field`.
void AlignWithFirstLine(QLabel* label, const LabelTextField& field) {
    // Pixels from the field's top edge to where its text starts: the frame plus the document
    // margin.
    const int textTop = field.frameWidth() + qRound(field.document()->documentMargin());
    // Shifts the label further down by the difference in ascents, so both baselines meet. A field
    // ascent of 15 against a label ascent of 11 moves the label 4 pixels lower.
    const int ascentDifference =
        QFontMetrics(field.font()).ascent() - label->fontMetrics().ascent();
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setContentsMargins(0, textTop + ascentDifference, 0, 0);
}

} // namespace

// Order matters. The blocks fetch fields, so BuildFields comes first. SetLabelFont needs m_copies
// and m_rowLabels. Reset calls UpdateMessage, which needs m_message.
LabelEditor::LabelEditor(LabelFormat format, QWidget* parent) : QWidget(parent), m_format(format) {
    setObjectName(QStringLiteral("labelEditor"));
    BuildFields();
    // Row 0 holds the spine and pockets, row 1 the extras when pockets exist, and row 2 the
    // message.
    auto* label = new QGridLayout;
    label->addWidget(BuildSpineBlock(), 0, 0, Qt::AlignTop);
    auto* beside = new QVBoxLayout;
    // Two pockets stand side by side, so that the tallest label still fits a small screen.
    auto* pockets = new QHBoxLayout;
    // Runs zero times for formats without pockets.
    for (int pocket = 1; pocket <= FormatInfo(format).pockets; ++pocket) {
        pockets->addWidget(BuildPocketBlock(pocket), 0, Qt::AlignTop);
    }
    beside->addLayout(pockets);
    // Without pockets the extras fill the room beside the spine.
    const bool extrasBeside = FormatInfo(format).pockets == 0;
    // The extras either join the column beside the spine or go into a new layout placed under both
    // blocks.
    auto* extras = extrasBeside ? beside : new QVBoxLayout;
    extras->addWidget(BuildExtrasBlock());
    extras->addWidget(BuildOptionsRow());
    // Added after the extras when they sit beside the spine, so they stay at the top.
    beside->addStretch();
    label->addLayout(beside, 0, 1);
    if (!extrasBeside) {
        label->addLayout(extras, 1, 0, 1, 2);
    }
    label->addWidget(BuildMessageLine(), 2, 0, 1, 2);
    // Column 2 and row 3 are empty; their stretch takes the spare room, so the label stays at the
    // top left.
    label->setColumnStretch(2, 1);
    label->setRowStretch(3, 1);
    setLayout(label);
    // Runs after BuildOptionsRow, because it sizes m_copies to the font.
    SetLabelFont(QString::fromLatin1(kDefaultFace), kDefaultPointSize);
    WatchFocusAndClipboard();
    // Fills the fields and kept texts, sets copies to 1 and writes the first message.
    Reset();
}

// The fields and the application outlive this object's own part by a moment: while QWidget
// deletes the children, no signal may reach handlers that use the members already gone.
LabelEditor::~LabelEditor() {
    // These connections come from the application and clipboard, which outlive the editor, and
    // focusChanged can fire while the children are being deleted.
    for (const QMetaObject::Connection& connection : m_applicationConnections) {
        disconnect(connection);
    }
    for (QObject* child : findChildren<QObject*>()) {
        disconnect(child, nullptr, this, nullptr);
    }
}

// Null for hidden texts, because m_fields starts zero-filled and BuildFields skips them.
LabelTextField* LabelEditor::Field(Text text) const {
    return m_fields[IndexOf(text)];
}

std::string LabelEditor::GetText(Text text) const {
    const LabelTextField* field = Field(text);
    return field != nullptr ? field->Stored() : m_keptTexts[IndexOf(text)];
}

void LabelEditor::SetText(Text text, const std::string& stored) {
    if (LabelTextField* field = Field(text)) {
        field->SetStored(stored);
    } else {
        // Hidden texts are kept byte for byte and returned as set.
        m_keptTexts[IndexOf(text)] = stored;
    }
}

// Emits StateChanged even when the flag does not change.
void LabelEditor::SetModified(bool modified) {
    m_modified = modified;
    emit StateChanged();
}

bool LabelEditor::GetMirrorEdits() const {
    // Formats without two pockets have no box, so this gives false for them.
    return m_mirrorEdits != nullptr && m_mirrorEdits->isChecked();
}

void LabelEditor::SetMirrorEdits(bool mirror) {
    if (m_mirrorEdits != nullptr) {
        m_mirrorEdits->setChecked(mirror);
    }
}

// Empty text fails toInt, so it gives 0, and so does "0". Because of the validator, typed input
// never exceeds 999.
int16_t LabelEditor::GetCopies() const {
    bool isNumber = false;
    const int copies = m_copies->text().toInt(&isNumber);
    return isNumber && copies >= 1 && copies <= kMaxCopies ? static_cast<int16_t>(copies) : 0;
}

void LabelEditor::SetCopies(int16_t copies) {
    // Shows the value even where the validator would refuse it, so -5 shows as "-5" and GetCopies
    // gives 0. This fires textChanged but not textEdited, so the message updates while modified
    // stays.
    m_copies->setText(QString::number(copies));
}

void LabelEditor::SetLabelFont(const QString& face, int pointSize) {
    QFont font(face);
    font.setPointSize(pointSize > 0 ? pointSize : kDefaultPointSize);
    // Asks the font matcher to prefer a fixed-pitch family when the face is not available.
    font.setStyleHint(QFont::TypeWriter);
    for (LabelTextField* field : m_fields) {
        if (field != nullptr) {
            field->SetCharacterFont(font);
        }
    }
    // The row labels are realigned because the fields' metrics follow the new font.
    for (QLabel* label : m_rowLabels) {
        // Each row label's buddy is a pocket field set in BuildPocketBlock, which is what makes
        // the cast hold.
        AlignWithFirstLine(label, *static_cast<LabelTextField*>(label->buddy()));
    }
    m_copies->setFont(font);
    // Four digits' room: three, and one for the cursor and the frame's inner margin.
    const int frame =
        m_copies->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_copies);
    // Room for four digits plus the frame on both sides plus 4 pixels. With 7-pixel digits and a
    // 2-pixel frame: 28 + 4 + 4 = 36.
    m_copies->setFixedWidth(QFontMetrics(font).horizontalAdvance(QString(4, u'0')) + 2 * frame + 4);
}

void LabelEditor::Reset() {
    for (size_t i = 0; i < kTextCount; ++i) {
        SetText(static_cast<Text>(i), {});
    }
    SetCopies(1);
    // setChecked fires toggled, so StateChanged is emitted, but not clicked, so the modified flag
    // stays put.
    SetEdited(false);
    // Cleared before UpdateMessage so that an old refusal does not survive into the new label's
    // message.
    m_refusal.clear();
    m_modified = false;
    UpdateMessage();
    emit StateChanged();
}

bool LabelEditor::GetEdited() const {
    return m_edited->isChecked();
}

void LabelEditor::SetEdited(bool edited) {
    m_edited->setChecked(edited);
}

void LabelEditor::Copy() {
    // Null while focus sits on the copies box, a checkbox or outside the editor.
    if (LabelTextField* field = FocusedField()) {
        field->copy();
    }
}

void LabelEditor::Cut() {
    if (LabelTextField* field = FocusedField()) {
        field->cut();
    }
}

void LabelEditor::Paste() {
    if (LabelTextField* field = FocusedField()) {
        field->paste();
    }
}

void LabelEditor::Undo() {
    if (LabelTextField* field = FocusedField()) {
        field->undo();
    }
}

bool LabelEditor::CanUndo() const {
    const LabelTextField* field = FocusedField();
    return field != nullptr && field->document()->isUndoAvailable();
}

bool LabelEditor::CanPaste() const {
    const LabelTextField* field = FocusedField();
    return field != nullptr && field->canPaste();
}

bool LabelEditor::CanCopy() const {
    const LabelTextField* field = FocusedField();
    return field != nullptr && field->textCursor().hasSelection();
}

void LabelEditor::SetInsertMode(bool insert) {
    m_insertMode = insert;
    for (LabelTextField* field : m_fields) {
        if (field != nullptr) {
            // Overwrite mode is the inverse of insert.
            field->setOverwriteMode(!insert);
        }
    }
}

bool LabelEditor::IsBlocked() const {
    // Blocked by an unstorable character in any field, or by the total size. Setters do not check
    // size, so a set label can arrive already too long.
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const LabelTextField* field) { return field && field->IsBlocked(); }) ||
           StoredTextBytes() > kMaxTextBytes;
}

// The sentences are joined with spaces into one paragraph: one per blocking field, a closing line
// if there are any, then the size sentence.
QString LabelEditor::BlockedReason() const {
    QStringList lines;
    for (const LabelTextField* field : m_fields) {
        if (field != nullptr && field->IsBlocked()) {
            lines << UnstorableSentence(*field);
        }
    }
    if (!lines.isEmpty()) {
        lines << tr("The label cannot be saved or printed while it holds such a character.");
    }
    if (StoredTextBytes() > kMaxTextBytes) {
        lines << TooLongSentence();
    }
    return lines.join(u' ');
}

size_t LabelEditor::StoredTextBytes() const {
    size_t bytes = 0;
    // The total includes hidden kept texts, since the record stores all eleven.
    for (size_t i = 0; i < kTextCount; ++i) {
        bytes += GetText(static_cast<Text>(i)).size();
    }
    return bytes;
}

// The stored size of the texts were `changed` to show `shown`; with Mirror edits on, a pocket 1
// text takes its pocket 2 counterpart along.
size_t LabelEditor::StoredTextBytesWith(Text changed, const QString& shown) const {
    // Stays equal to changed unless mirroring applies.
    Text mirrored = changed;
    if (PocketOf(changed) == 1 && GetMirrorEdits()) {
        mirrored = PocketText(2, PocketRowOf(changed));
    }
    size_t bytes = 0;
    for (size_t i = 0; i < kTextCount; ++i) {
        const Text text = static_cast<Text>(i);
        // The field check leaves a hidden text counted by its kept bytes.
        const bool takesShown = (text == changed || text == mirrored) && Field(text) != nullptr;
        // If Title1 and Title2 each hold 30 bytes and mirroring is on, a change to 50 bytes counts
        // both at 50, so the total rises by 40.
        bytes += takesShown ? StoredBytesOf(shown) : GetText(text).size();
    }
    return bytes;
}

// A change that keeps the label within what a record holds is taken; so is one that does not
// make a label already beyond it any longer.
QString LabelEditor::LabelSizeRefusal(Text changed, const QString& shown) const {
    const size_t after = StoredTextBytesWith(changed, shown);
    // The second test lets shrinking edits through on a label that is already too long. Going from
    // 1500 to 1450 bytes is taken; going from 1300 to 1393 is refused.
    if (after <= kMaxTextBytes || after <= StoredTextBytes()) {
        return {};
    }
    return tr("%1 cannot take this: the texts of a label take at most %2 bytes as stored, and "
              "they would take %3.")
        .arg(Field(changed)->Caption())
        .arg(kMaxTextBytes)
        .arg(after);
}

QString LabelEditor::TooLongSentence() const {
    return tr("The label is too long to be saved or printed: its texts take %1 bytes as stored, "
              "at most %2 fit.")
        .arg(StoredTextBytes())
        .arg(kMaxTextBytes);
}

// Lines are joined with newlines; the blocked reason forms a single line.
QString LabelEditor::Message() const {
    QStringList lines;
    if (IsBlocked()) {
        lines << BlockedReason();
    }
    for (const LabelTextField* field : m_fields) {
        if (field != nullptr && field->KeepsUnreadableText()) {
            lines << tr("%1 holds stored text this program cannot read, shown as \"%2\"; it is "
                        "kept as stored as long as this text is not changed.")
                         .arg(field->Caption(), QChar(0xFFFD));
        }
    }
    // Covers both an empty copies box and "0".
    if (GetCopies() == 0) {
        lines << tr("Copies must be a number from 1 to %1.").arg(kMaxCopies);
    }
    if (!m_refusal.isEmpty()) {
        lines << m_refusal;
    }
    return lines.join(u'\n');
}

QMetaObject::Connection LabelEditor::OnMirrorEditsChanged(QObject* context,
                                                          std::function<void()> slot) {
    // `context` decides the thread the slot runs in and how long the connection lasts.
    return connect(this, &LabelEditor::MirrorEditsChanged, context, std::move(slot));
}

QMetaObject::Connection LabelEditor::OnStateChanged(QObject* context, std::function<void()> slot) {
    return connect(this, &LabelEditor::StateChanged, context, std::move(slot));
}

void LabelEditor::BuildFields() {
    const LabelFormatInfo& info = FormatInfo(m_format);
    for (const FieldSpec& spec : kFieldSpecs) {
        // A hidden text gets no field, so its m_fields entry stays null.
        if (!Shows(spec.text, info)) {
            continue;
        }
        auto* field = new LabelTextField(tr(spec.caption), LimitsOf(spec.text, info),
                                         ShownWidthOf(spec.text), this);
        field->setObjectName(QString::fromLatin1(spec.objectName));
        m_fields[IndexOf(spec.text)] = field;
        ConnectField(spec.text, field);
    }
}

QWidget* LabelEditor::BuildSpineBlock() {
    auto* box = new QGroupBox(tr("Spine"), this);
    box->setObjectName(QStringLiteral("spineBlock"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(Field(Text::Spine));
    return box;
}

QWidget* LabelEditor::BuildPocketBlock(int pocket) {
    auto* box = new QGroupBox(tr("Pocket %1").arg(pocket), this);
    box->setObjectName(QStringLiteral("pocket%1Block").arg(pocket));
    auto* form = new QFormLayout(box);
    // Top alignment is what AlignWithFirstLine's margin is measured from.
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    for (int row = 0; row < 3; ++row) {
        QLabel* label =
            BuddyLabel(tr(kPocketRowLabels[size_t(row)]), Field(PocketText(pocket, row)), box);
        form->addRow(label, label->buddy());
        // Collected so SetLabelFont can realign them when the font changes.
        m_rowLabels << label;
    }
    return box;
}

QWidget* LabelEditor::BuildExtrasBlock() {
    auto* box = new QGroupBox(tr("Extra texts"), this);
    box->setObjectName(QStringLiteral("extrasBlock"));
    auto* grid = new QGridLayout(box);
    const std::array<std::pair<Text, Text>, 2> rows{{
        {Text::Extra1Text, Text::Extra1Numbers},
        {Text::Extra2Text, Text::Extra2Numbers},
    }};
    for (int row = 0; row < 2; ++row) {
        auto* text = Field(rows[size_t(row)].first);
        auto* numbers = Field(rows[size_t(row)].second);
        grid->addWidget(BuddyLabel(text->Caption(), text, box), row, 0);
        grid->addWidget(text, row, 1);
        grid->addWidget(BuddyLabel(tr("Numbers"), numbers, box), row, 2);
        grid->addWidget(numbers, row, 3);
    }
    // Column 4 is empty; its stretch keeps the fields at their shown widths.
    grid->setColumnStretch(4, 1);
    return box;
}

QWidget* LabelEditor::BuildOptionsRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("options"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_copies = new QLineEdit(row);
    m_copies->setObjectName(QStringLiteral("copies"));
    // Admits empty text through to three digits, so the box can still hold "" or "0", which
    // GetCopies reports as 0.
    m_copies->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_copies));
    m_copies->setAlignment(Qt::AlignRight);
    m_edited = new QCheckBox(tr("Edited"), row);
    m_edited->setObjectName(QStringLiteral("edited"));
    layout->addWidget(BuddyLabel(tr("Copies:"), m_copies, row));
    layout->addWidget(m_copies);
    layout->addSpacing(16);
    layout->addWidget(m_edited);
    // The box exists only with two pockets, so each mirror target has a field.
    if (FormatInfo(m_format).pockets == 2) {
        m_mirrorEdits = new QCheckBox(tr("Mirror edits"), row);
        m_mirrorEdits->setObjectName(QStringLiteral("mirrorEdits"));
        m_mirrorEdits->setToolTip(tr("What is typed into pocket 1 is copied into pocket 2."));
        layout->addSpacing(16);
        layout->addWidget(m_mirrorEdits);
        // clicked comes only from the user, so SetMirrorEdits' setChecked emits no
        // MirrorEditsChanged.
        connect(m_mirrorEdits, &QCheckBox::clicked, this, &LabelEditor::MirrorEditsChanged);
    }
    layout->addStretch();
    // textEdited comes only from the user and marks the label modified; textChanged fires for any
    // change and refreshes the message.
    connect(m_copies, &QLineEdit::textEdited, this, &LabelEditor::OnUserChangedOption);
    connect(m_copies, &QLineEdit::textChanged, this, &LabelEditor::UpdateMessage);
    // clicked marks a user's tick as a change; toggled also follows SetEdited and
    // OnUserChangedText.
    connect(m_edited, &QCheckBox::clicked, this, &LabelEditor::OnUserChangedOption);
    connect(m_edited, &QCheckBox::toggled, this, &LabelEditor::StateChanged);
    return row;
}

QLabel* LabelEditor::BuildMessageLine() {
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Plain text, so captions and reasons are never read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for a few lines from the start, so that a message does not resize the window.
    m_message->setMinimumHeight(kMessageLines * m_message->fontMetrics().lineSpacing());
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_message->setPalette(palette);
    return m_message;
}

void LabelEditor::ConnectField(Text text, LabelTextField* field) {
    // `text` is captured by value, so each lambda reports its own field.
    connect(field, &LabelTextField::UserChanged, this, [this, text] { OnUserChangedText(text); });
    connect(field, &LabelTextField::Refused, this,
            [this, field](const QString& reason) { OnRefused(field, reason); });
    // The check sees the whole editor, so a field can refuse input because of the size of all
    // texts together.
    field->SetLabelCheck(
        [this, text](const QString& after) { return LabelSizeRefusal(text, after); });
    // Any change to the text, from the program or the user, refreshes the message.
    connect(field, &QPlainTextEdit::textChanged, this, &LabelEditor::UpdateMessage);
    connect(field, &QPlainTextEdit::textChanged, this, &LabelEditor::StateChanged);
    connect(field, &QPlainTextEdit::undoAvailable, this, &LabelEditor::StateChanged);
    connect(field, &QPlainTextEdit::copyAvailable, this, &LabelEditor::StateChanged);
    connect(field, &QPlainTextEdit::selectionChanged, this, &LabelEditor::StateChanged);
}

void LabelEditor::WatchFocusAndClipboard() {
    m_applicationConnections << connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // Only focus moving into or out of this editor's widgets can change CanCopy, CanPaste
            // or CanUndo.
            if ((old && isAncestorOf(old)) || (now && isAncestorOf(now))) {
                emit StateChanged();
            }
        });
    // A clipboard change can change CanPaste.
    m_applicationConnections << connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                        this, &LabelEditor::StateChanged);
}

LabelTextField* LabelEditor::FocusedField() const {
    QWidget* focused = focusWidget();
    for (LabelTextField* field : m_fields) {
        // Compared against the fields only, so focus on the copies box or a checkbox gives null.
        if (field != nullptr && field == focused) {
            return field;
        }
    }
    return nullptr;
}

void LabelEditor::OnUserChangedText(Text text) {
    // Accepted input replaces an earlier refusal, so the refusal is dropped.
    m_refusal.clear();
    m_modified = true;
    // This also ticks the box on the user's first text change; the toggled signal emits
    // StateChanged.
    m_edited->setChecked(true);
    if (PocketOf(text) == 1 && GetMirrorEdits()) {
        const Text mirrored = PocketText(2, PocketRowOf(text));
        // Pocket 2 takes pocket 1's whole shown text. The field exists because the box is only
        // built with two pockets.
        Field(mirrored)->FollowText(Field(text)->toPlainText());
    }
    UpdateMessage();
    emit StateChanged();
}

void LabelEditor::OnRefused(const LabelTextField* field, const QString& reason) {
    // An empty reason means the input broke the field's own limits.
    m_refusal = reason.isEmpty() ? LimitSentence(*field) : reason;
    UpdateMessage();
}

void LabelEditor::OnUserChangedOption() {
    m_refusal.clear();
    m_modified = true;
    UpdateMessage();
    emit StateChanged();
}

void LabelEditor::UpdateMessage() {
    m_message->setText(Message());
    // The reason also shows where the user looks: on the text itself.
    for (LabelTextField* field : m_fields) {
        if (field != nullptr) {
            // The reason also goes into the tooltip, and the tooltip is cleared again once the
            // field stops blocking.
            field->setToolTip(field->IsBlocked() ? UnstorableSentence(*field) : QString());
        }
    }
}

LabelEditorInterface* CreateLabelEditor(LabelFormat format, QWidget* parent) {
    // Owned by `parent` through QWidget when a parent is given.
    return new LabelEditor(format, parent);
}
