#include "LabelTextField.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString WithPlainLineBreaks(QString text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\u2028\u2029]"));
    return text.replace(lineBreak, QStringLiteral("\n"));
}

bool IsLineBreakKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The same test the text control applies before it inserts a key's text.
bool InsertsText(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

LabelTextField::LabelTextField(const QString& caption, LabelTextLimits limits, int shownWidth,
                               QWidget* parent)
    : QPlainTextEdit(parent), m_caption(caption), m_limits(limits), m_shownWidth(shownWidth) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The field is sized to its lines; a longer text scrolls with the cursor, without bars.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setAccessibleName(caption);
    connect(document(), &QTextDocument::contentsChanged, this, &LabelTextField::OnContentsChanged);
}

void LabelTextField::SetStored(const std::string& stored) {
    m_setBytes = stored;
    m_setText = LibraryText::Show(stored, &m_setReadable);
    m_programChange = true;
    setPlainText(m_setText);
    m_programChange = false;
    MarkUnstorable();
}

std::string LabelTextField::Stored() const {
    if (IsUnchanged()) {
        return m_setBytes;
    }
    const QString shown = toPlainText();
    ala::ConversionResult result = LibraryText::Store(shown);
    return result.Ok() ? std::move(result.text) : LibraryText::StoreStorable(shown);
}

void LabelTextField::FollowText(const QString& text) {
    if (text == toPlainText()) {
        return;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

bool LabelTextField::IsBlocked() const {
    return !Unstorable().isEmpty();
}

QList<LibraryText::Unstorable> LabelTextField::Unstorable() const {
    if (IsUnchanged()) {
        return {};
    }
    return LibraryText::FindUnstorable(toPlainText());
}

bool LabelTextField::KeepsUnreadableText() const {
    return !m_setReadable && IsUnchanged();
}

void LabelTextField::SetCharacterFont(const QFont& font) {
    m_programChange = true;
    setFont(font);
    m_programChange = false;
    const QFontMetrics metrics(font);
    const int margins = 2 * (frameWidth() + qRound(document()->documentMargin()));
    const int lines = m_limits.maxLines > 0 ? m_limits.maxLines : 1;
    // Room for the cursor after a full line, so that the line never scrolls sideways.
    const int cursorRoom = cursorWidth() + metrics.averageCharWidth() / 2;
    // The text edit keeps one pixel below the last line it counts as in view.
    const int lastLineRoom = 2;
    setFixedSize(metrics.horizontalAdvance(QString(m_shownWidth, u'M')) + margins + cursorRoom,
                 metrics.lineSpacing() * lines + margins + lastLineRoom);
}

void LabelTextField::keyPressEvent(QKeyEvent* event) {
    if (IsLineBreakKey(event)) {
        if (Accepts(QStringLiteral("\n"), false)) {
            InsertLineBreak();
        }
        event->accept();
        return;
    }
    if (InsertsText(event) && !Accepts(event->text(), overwriteMode())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LabelTextField::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !Accepts(event->commitString(), false)) {
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&withoutCommit);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool LabelTextField::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

// A drop that would not fit is turned down before the drag's source gives its text away.
// Text moved within this field is counted twice here, which errs on the side of refusing.
void LabelTextField::dropEvent(QDropEvent* event) {
    const QString text = WithPlainLineBreaks(event->mimeData()->text());
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    if (!text.isEmpty() && !AcceptsAt(at, text, false)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void LabelTextField::insertFromMimeData(const QMimeData* source) {
    const QString text = WithPlainLineBreaks(source->text());
    if (text.isEmpty() || !Accepts(text, false)) {
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool LabelTextField::IsUnchanged() const {
    return toPlainText() == m_setText;
}

QString LabelTextField::TextAfterInserting(const QTextCursor& at, const QString& inserted,
                                           bool overwrite) const {
    QTextDocument trial;
    trial.setPlainText(toPlainText());
    QTextCursor cursor(&trial);
    cursor.setPosition(at.anchor());
    cursor.setPosition(at.position(), QTextCursor::KeepAnchor);
    if (overwrite && !cursor.hasSelection() && !cursor.atBlockEnd()) {
        cursor.deleteChar();
    }
    cursor.insertText(inserted);
    return trial.toPlainText();
}

// An insertion that leaves the text within its limits is taken; so is one into a text that
// was set beyond them, as long as it does not go further beyond.
bool LabelTextField::Accepts(const QString& inserted, bool overwrite) {
    return AcceptsAt(textCursor(), inserted, overwrite);
}

bool LabelTextField::AcceptsAt(const QTextCursor& at, const QString& inserted, bool overwrite) {
    const QString after = TextAfterInserting(at, inserted, overwrite);
    QString reason;
    if (m_limits.Fits(after) || m_limits.Excess(after) <= m_limits.Excess(toPlainText())) {
        reason = m_labelCheck ? m_labelCheck(after) : QString();
        if (reason.isEmpty()) {
            return true;
        }
    }
    QApplication::beep();
    emit Refused(reason);
    return false;
}

void LabelTextField::InsertLineBreak() {
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LabelTextField::OnContentsChanged() {
    MarkUnstorable();
    if (!m_programChange) {
        emit UserChanged();
    }
}

void LabelTextField::MarkUnstorable() {
    QList<QTextEdit::ExtraSelection> marks;
    for (const LibraryText::Unstorable& problem : Unstorable()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(int(problem.position));
        mark.cursor.setPosition(int(problem.position + problem.length), QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(255, 160, 160));
        marks.append(mark);
    }
    setExtraSelections(marks);
}
