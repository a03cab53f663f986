#pragma once

#include "LabelTextLimits.h"
#include "LibraryText.h"

#include <QPlainTextEdit>

#include <functional>
#include <string>

// One text of a label: a plain text field that holds library text, keeps the user's typing
// and pasting within the text's limits and marks the characters that cannot be stored.
class LabelTextField : public QPlainTextEdit {
    Q_OBJECT

public:
    // `caption` names the text in messages ("Title 1"). `shownWidth` is the number of
    // characters the field is wide enough to show (the line width when that is limited).
    LabelTextField(const QString& caption, LabelTextLimits limits, int shownWidth,
                   QWidget* parent = nullptr);

    const QString& Caption() const { return m_caption; }
    const LabelTextLimits& Limits() const { return m_limits; }

    // Shows a stored text as given (beyond the limits too) and forgets the undo history.
    // Not a user change.
    void SetStored(const std::string& stored);

    // The bytes last set while the shown text is still what they showed; otherwise the
    // stored form of the shown text, without the characters that cannot be stored.
    std::string Stored() const;

    // Replaces the whole text as one step the user can undo, limits aside: a change the
    // user made elsewhere that this text follows.
    void FollowText(const QString& text);

    // The user changed the text in a way that cannot be stored (see Unstorable).
    bool IsBlocked() const;
    // The characters that block the text, in text order; empty when not blocked.
    QList<LibraryText::Unstorable> Unstorable() const;
    // Whether the text shows stored text that could not be read and is being kept as it was.
    bool KeepsUnreadableText() const;

    // Asked before the user's typing, pasting or dropping is taken, once the text's own limits
    // allow it: why the label as a whole cannot take `after` as this text, or an empty string.
    using LabelCheck = std::function<QString(const QString& after)>;
    void SetLabelCheck(LabelCheck check) { m_labelCheck = std::move(check); }

    // Font of the text; the field then sizes itself to its lines and shown width.
    void SetCharacterFont(const QFont& font);

signals:
    // The user (not the program) changed the text.
    void UserChanged();
    // The user's typing or pasting was refused because the result would not fit: the label
    // check's reason, or an empty string when the text's own limits refused it.
    void Refused(const QString& reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool IsUnchanged() const;
    QString TextAfterInserting(const QTextCursor& at, const QString& inserted,
                               bool overwrite) const;
    bool Accepts(const QString& inserted, bool overwrite);
    bool AcceptsAt(const QTextCursor& at, const QString& inserted, bool overwrite);
    void InsertLineBreak();
    void OnContentsChanged();
    void MarkUnstorable();

    QString m_caption;
    LabelTextLimits m_limits;
    int m_shownWidth;
    std::string m_setBytes;
    QString m_setText;
    bool m_setReadable = true;
    bool m_programChange = false;
    LabelCheck m_labelCheck;
};
