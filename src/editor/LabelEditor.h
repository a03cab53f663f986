#pragma once

#include "LabelEditorInterface.h"
#include "store/LabelFormat.h"

#include <QWidget>

#include <array>
#include <string>

class LabelTextField;
class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The editing surface of one label in one format, laid out as the label prints: the spine
// block beside the pocket blocks, then the extra texts with their numbers, the copies, the
// Edited box and (SL4, SL6) the Mirror edits box, and a line that says what is wrong.
// The operations are those of LabelEditorInterface, whose contracts hold here.
class LabelEditor : public QWidget, public LabelEditorInterface {
    Q_OBJECT

public:
    // The eleven texts, in the order the table of fields is kept.
    enum class Text {
        Spine,
        Pocket1Head,
        Author1,
        Title1,
        Pocket2Head,
        Author2,
        Title2,
        Extra1Text,
        Extra2Text,
        Extra1Numbers,
        Extra2Numbers,
    };
    static constexpr size_t kTextCount = 11;
    // The bytes the eleven stored texts may take together, their ending zero bytes aside, so
    // that the whole label stays within the largest record a label file keeps.
    static constexpr size_t kMaxTextBytes = 1392;

    explicit LabelEditor(LabelFormat format, QWidget* parent = nullptr);
    ~LabelEditor() override;

    LabelFormat Format() const { return m_format; }
    // The field of `text`; null when the format does not show it.
    LabelTextField* Field(Text text) const;

    QWidget* Widget() override { return this; }

    std::string GetSpine() const override { return GetText(Text::Spine); }
    void SetSpine(const std::string& text) override { SetText(Text::Spine, text); }
    std::string GetPocket1Head() const override { return GetText(Text::Pocket1Head); }
    void SetPocket1Head(const std::string& text) override { SetText(Text::Pocket1Head, text); }
    std::string GetAuthor1() const override { return GetText(Text::Author1); }
    void SetAuthor1(const std::string& text) override { SetText(Text::Author1, text); }
    std::string GetTitle1() const override { return GetText(Text::Title1); }
    void SetTitle1(const std::string& text) override { SetText(Text::Title1, text); }
    std::string GetPocket2Head() const override { return GetText(Text::Pocket2Head); }
    void SetPocket2Head(const std::string& text) override { SetText(Text::Pocket2Head, text); }
    std::string GetAuthor2() const override { return GetText(Text::Author2); }
    void SetAuthor2(const std::string& text) override { SetText(Text::Author2, text); }
    std::string GetTitle2() const override { return GetText(Text::Title2); }
    void SetTitle2(const std::string& text) override { SetText(Text::Title2, text); }
    std::string GetExtra1Text() const override { return GetText(Text::Extra1Text); }
    void SetExtra1Text(const std::string& text) override { SetText(Text::Extra1Text, text); }
    std::string GetExtra2Text() const override { return GetText(Text::Extra2Text); }
    void SetExtra2Text(const std::string& text) override { SetText(Text::Extra2Text, text); }
    std::string GetExtra1Numbers() const override { return GetText(Text::Extra1Numbers); }
    void SetExtra1Numbers(const std::string& text) override { SetText(Text::Extra1Numbers, text); }
    std::string GetExtra2Numbers() const override { return GetText(Text::Extra2Numbers); }
    void SetExtra2Numbers(const std::string& text) override { SetText(Text::Extra2Numbers, text); }

    // Any text by its enumerator, with the contracts of the named getters and setters.
    std::string GetText(Text text) const;
    void SetText(Text text, const std::string& stored);

    bool GetModified() const override { return m_modified; }
    void SetModified(bool modified) override;
    bool GetMirrorEdits() const override;
    void SetMirrorEdits(bool mirror) override;
    int16_t GetCopies() const override;
    void SetCopies(int16_t copies) override;
    void SetLabelFont(const QString& face, int pointSize) override;
    void Reset() override;
    bool GetEdited() const override;
    void SetEdited(bool edited) override;

    void Copy() override;
    void Cut() override;
    void Paste() override;
    void Undo() override;
    bool CanUndo() const override;
    bool CanPaste() const override;
    bool CanCopy() const override;

    void SetInsertMode(bool insert) override;
    bool GetInsertMode() const override { return m_insertMode; }
    bool IsBlocked() const override;
    QString BlockedReason() const override;

    // The bytes the texts take as stored now, their ending zero bytes aside.
    size_t StoredTextBytes() const;

    // What the message line says now: the characters that block the label, texts kept
    // unread, copies out of range and the last refused input, one per line.
    QString Message() const;

    QMetaObject::Connection OnMirrorEditsChanged(QObject* context,
                                                 std::function<void()> slot) override;
    QMetaObject::Connection OnStateChanged(QObject* context, std::function<void()> slot) override;

signals:
    // The user toggled the Mirror edits box.
    void MirrorEditsChanged();
    // Something the window's commands depend on may have changed.
    void StateChanged();

private:
    void BuildFields();
    QWidget* BuildSpineBlock();
    QWidget* BuildPocketBlock(int pocket);
    QWidget* BuildExtrasBlock();
    QWidget* BuildOptionsRow();
    QLabel* BuildMessageLine();
    void ConnectField(Text text, LabelTextField* field);
    void WatchFocusAndClipboard();
    LabelTextField* FocusedField() const;
    void OnUserChangedText(Text text);
    void OnRefused(const LabelTextField* field, const QString& reason);
    size_t StoredTextBytesWith(Text changed, const QString& shown) const;
    QString LabelSizeRefusal(Text changed, const QString& shown) const;
    QString TooLongSentence() const;
    void OnUserChangedOption();
    void UpdateMessage();

    LabelFormat m_format;
    std::array<LabelTextField*, kTextCount> m_fields{};
    std::array<std::string, kTextCount> m_keptTexts; // texts this format does not show
    QLineEdit* m_copies = nullptr;
    QCheckBox* m_edited = nullptr;
    QCheckBox* m_mirrorEdits = nullptr;
    QLabel* m_message = nullptr;
    QList<QLabel*> m_rowLabels; // beside the pocket texts
    QString m_refusal;
    bool m_modified = false;
    bool m_insertMode = true;
    QList<QMetaObject::Connection> m_applicationConnections;
};
