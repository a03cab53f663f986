#include "LabelEditorFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

using Text = LabelEditor::Text;

QCheckBox& Box(LabelEditor& editor, const char* name) {
    auto* box = editor.findChild<QCheckBox*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return *box;
}

QLineEdit& CopiesField(LabelEditor& editor) {
    return *editor.findChild<QLineEdit*>(QStringLiteral("copies"));
}

TEST_F(LabelEditorFixture, ProgramSetsLeaveModifiedAndEditedAlone) {
    LabelEditor& editor = Open(LabelFormat::SL6);
    editor.SetSpine("PZ\r\n7");
    editor.SetTitle2("Title");
    editor.SetExtra1Numbers("1-3, 5");
    editor.SetCopies(4);
    EXPECT_FALSE(editor.GetModified());
    EXPECT_FALSE(editor.GetEdited());

    editor.SetEdited(true);
    EXPECT_TRUE(editor.GetEdited());
    EXPECT_FALSE(editor.GetModified());
}

TEST_F(LabelEditorFixture, TypingATextModifiesTheLabelAndMarksItEdited) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    QSignalSpy state(&editor, &LabelEditor::StateChanged);
    Type(Text::Extra2Text, "v.");
    EXPECT_TRUE(editor.GetModified());
    EXPECT_TRUE(editor.GetEdited());
    EXPECT_TRUE(Box(editor, "edited").isChecked());
    EXPECT_GT(state.count(), 0);

    editor.SetModified(false);
    EXPECT_FALSE(editor.GetModified());
    EXPECT_TRUE(editor.GetEdited()) << "saving does not make the label unedited";
}

TEST_F(LabelEditorFixture, TheUserMayUntickEditedUntilTheNextChangeToAText) {
    LabelEditor& editor = Open(LabelFormat::SLB);
    editor.SetEdited(true);
    QTest::mouseClick(&Box(editor, "edited"), Qt::LeftButton);
    EXPECT_FALSE(editor.GetEdited());
    EXPECT_TRUE(editor.GetModified()) << "the edited status is part of the label";

    editor.SetModified(false);
    QLineEdit& copies = CopiesField(editor);
    copies.setFocus();
    copies.selectAll();
    QTest::keyClicks(&copies, "3");
    EXPECT_EQ(editor.GetCopies(), 3);
    EXPECT_TRUE(editor.GetModified());
    EXPECT_FALSE(editor.GetEdited()) << "copies are not the label's text";

    Type(Text::Title1, "x");
    EXPECT_TRUE(editor.GetEdited());
}

TEST_F(LabelEditorFixture, MirrorEditsCopiesPocketOneChangesIntoPocketTwo) {
    for (const LabelFormat format : {LabelFormat::SL4, LabelFormat::SL6}) {
        LabelEditor& editor = Open(format);
        editor.SetTitle2("Other");
        editor.SetMirrorEdits(true);
        Type(Text::Pocket1Head, "Ref.");
        Type(Text::Author1, "Brontë");
        Type(Text::Title1, "Jane Eyre");
        EXPECT_EQ(editor.GetPocket2Head(), "Ref.");
        EXPECT_EQ(editor.GetAuthor2(), "Bront\xE8"
                                       "e");
        EXPECT_EQ(editor.GetTitle2(), "Jane Eyre");

        Focus(Text::Title1);
        editor.Undo();
        EXPECT_NE(editor.GetTitle1(), "Jane Eyre");
        EXPECT_EQ(editor.GetTitle2(), editor.GetTitle1()) << "undoing is a change too";

        editor.SetMirrorEdits(false);
        Type(Text::Author1, "!");
        EXPECT_EQ(editor.GetAuthor2(), "Bront\xE8"
                                       "e");
        Type(Text::Author2, "?");
        EXPECT_EQ(editor.GetAuthor1(), "Bront\xE8"
                                       "e!")
            << "pocket 2 is never copied back";
    }
}

TEST_F(LabelEditorFixture, OnlyTheUsersToggleOfMirrorEditsIsReported) {
    LabelEditor& editor = Open(LabelFormat::SL6);
    QSignalSpy toggled(&editor, &LabelEditor::MirrorEditsChanged);
    editor.SetMirrorEdits(true);
    EXPECT_TRUE(editor.GetMirrorEdits());
    EXPECT_EQ(toggled.count(), 0);

    QTest::mouseClick(&Box(editor, "mirrorEdits"), Qt::LeftButton);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_FALSE(editor.GetMirrorEdits());
    EXPECT_FALSE(editor.GetModified()) << "an editor option, not part of the label";
}

TEST_F(LabelEditorFixture, FormatsWithOnePocketOrNoneHaveNoMirrorEdits) {
    for (const LabelFormat format : {LabelFormat::SLB, LabelFormat::SP1}) {
        LabelEditor& editor = Open(format);
        editor.SetMirrorEdits(true);
        EXPECT_FALSE(editor.GetMirrorEdits());
        EXPECT_EQ(editor.findChild<QCheckBox*>(QStringLiteral("mirrorEdits")), nullptr);
    }
}

TEST_F(LabelEditorFixture, ACharacterWithoutStoredFormBlocksTheLabelUntilItIsGone) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    QSignalSpy state(&editor, &LabelEditor::StateChanged);
    Type(Text::Title1, "Tale ก");
    EXPECT_TRUE(editor.IsBlocked());
    EXPECT_GT(state.count(), 0);
    const QString shown = editor.findChild<QLabel*>(QStringLiteral("message"))->text();
    EXPECT_TRUE(shown.contains(Utf8("Title 1: \"ก\" (U+0E01) cannot be stored")))
        << shown.toStdString();
    EXPECT_EQ(editor.GetTitle1(), "Tale ") << "the getter leaves the character out";

    QTest::keyClick(&FieldOf(Text::Title1), Qt::Key_Backspace);
    EXPECT_FALSE(editor.IsBlocked());
    EXPECT_EQ(editor.GetTitle1(), "Tale ");
    EXPECT_TRUE(editor.Message().isEmpty());
}

TEST_F(LabelEditorFixture, AMarkWithNoLetterBlocksTheLabel) {
    LabelEditor& editor = Open(LabelFormat::SP1);
    Type(Text::Spine, "\xCC\x81"
                      "A");
    EXPECT_TRUE(editor.IsBlocked());
    EXPECT_TRUE(editor.Message().contains("U+0301"));
}

struct CopiesCase {
    int16_t set;
    int16_t got;
};

class LabelEditorCopiesTest : public LabelEditorFixture,
                              public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(LabelEditorCopiesTest, CopiesOutsideOneTo999ReadAsZero) {
    LabelEditor& editor = Open(LabelFormat::SLB);
    editor.SetCopies(GetParam().set);
    EXPECT_EQ(editor.GetCopies(), GetParam().got);
    EXPECT_EQ(CopiesField(editor).text(), QString::number(GetParam().set)) << "shown as given";
    EXPECT_EQ(editor.Message().contains("Copies must be a number from 1 to 999."),
              GetParam().got == 0);
}

INSTANTIATE_TEST_SUITE_P(Values, LabelEditorCopiesTest,
                         ::testing::Values(CopiesCase{0, 0}, CopiesCase{1, 1}, CopiesCase{999, 999},
                                           CopiesCase{1000, 0}, CopiesCase{-2, 0}));

TEST_F(LabelEditorFixture, CopiesTakeOnlyDigitsFromTheKeyboard) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    QLineEdit& copies = CopiesField(editor);
    copies.setFocus();
    copies.selectAll();
    QTest::keyClicks(&copies, "abc");
    EXPECT_EQ(editor.GetCopies(), 1);
    QTest::keyClick(&copies, Qt::Key_Backspace);
    EXPECT_EQ(editor.GetCopies(), 0) << "an empty field is no number";
    QTest::keyClicks(&copies, "12345");
    EXPECT_EQ(copies.text(), "123");
    EXPECT_EQ(editor.GetCopies(), 123);

    copies.setText(QStringLiteral("abc"));
    EXPECT_EQ(editor.GetCopies(), 0);
}

TEST_F(LabelEditorFixture, ClipboardAndUndoActOnTheFocusedText) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    QGuiApplication::clipboard()->clear();
    editor.SetSpine("PZ7");
    EXPECT_FALSE(editor.CanCopy());
    EXPECT_FALSE(editor.CanPaste()) << "no text field has focus";
    EXPECT_FALSE(editor.CanUndo());

    LabelTextField& spine = Focus(Text::Spine);
    EXPECT_FALSE(editor.CanUndo()) << "a text set by the program is no step to undo";
    spine.selectAll();
    EXPECT_TRUE(editor.CanCopy());
    editor.Cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "PZ7");
    EXPECT_EQ(editor.GetSpine(), "");
    EXPECT_TRUE(editor.GetModified());
    EXPECT_TRUE(editor.CanUndo());
    EXPECT_TRUE(editor.CanPaste());

    Focus(Text::Title1);
    editor.Paste();
    EXPECT_EQ(editor.GetTitle1(), "PZ7");
    editor.Undo();
    EXPECT_EQ(editor.GetTitle1(), "");

    CopiesField(editor).setFocus();
    EXPECT_FALSE(editor.CanPaste()) << "copies are not a text field";
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(LabelEditorFixture, ResetEmptiesTheLabelButKeepsTheEditorsSettings) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetMirrorEdits(true);
    editor.SetInsertMode(false);
    editor.SetTitle1("Bront\xE8"
                     "e");
    editor.SetPocket2Head("Ref.");
    editor.SetExtra2Numbers("1-3");
    editor.SetCopies(7);
    Type(Text::Spine, "ก");
    ASSERT_TRUE(editor.IsBlocked());

    editor.Reset();
    for (size_t i = 0; i < LabelEditor::kTextCount; ++i) {
        EXPECT_EQ(editor.GetText(static_cast<Text>(i)), "") << i;
    }
    EXPECT_EQ(editor.GetCopies(), 1);
    EXPECT_FALSE(editor.GetEdited());
    EXPECT_FALSE(editor.GetModified());
    EXPECT_FALSE(editor.IsBlocked());
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_TRUE(editor.GetMirrorEdits());
    EXPECT_FALSE(editor.GetInsertMode());
}

TEST_F(LabelEditorFixture, FocusMovingBetweenTextsIsReported) {
    LabelEditor& editor = Open(LabelFormat::SLB);
    Focus(Text::Spine);
    QSignalSpy state(&editor, &LabelEditor::StateChanged);
    Focus(Text::Author1);
    EXPECT_GT(state.count(), 0);
}

TEST_F(LabelEditorFixture, TheInterfaceReachesTheEditorAndItsSignals) {
    QWidget host;
    LabelEditorInterface* editor = CreateLabelEditor(LabelFormat::SL6, &host);
    EXPECT_EQ(editor->Widget()->parent(), &host);
    int mirrorCalls = 0;
    int stateCalls = 0;
    editor->OnMirrorEditsChanged(&host, [&] { ++mirrorCalls; });
    editor->OnStateChanged(&host, [&] { ++stateCalls; });
    editor->SetModified(true);
    EXPECT_GT(stateCalls, 0);
    QTest::mouseClick(editor->Widget()->findChild<QCheckBox*>(QStringLiteral("mirrorEdits")),
                      Qt::LeftButton);
    EXPECT_EQ(mirrorCalls, 1);
}

} // namespace
