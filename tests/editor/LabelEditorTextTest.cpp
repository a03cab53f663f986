#include "LabelEditorFixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>

namespace {

using Text = LabelEditor::Text;

// Greek alpha through ESC g, ASCII after ESC s; a CJK stretch through ESC $ 1; a stretch in a
// set MARC-8 does not define (ESC $ A, GB 2312).
const std::string kStoredAlpha = "\x1Bg\x61\x1Bs";
const std::string kStoredCjk = "\x1B$1\x21\x30\x21\x1B(B";
const std::string kStoredUnknownSet = "\x1B$A\x21\x30\x21\x1B(B";

struct ShownCase {
    const char* name;
    std::string stored;
    const char* shown; // UTF-8, lines separated by '\n'
};

class LabelEditorShownTest : public LabelEditorFixture,
                             public ::testing::WithParamInterface<ShownCase> {};

TEST_P(LabelEditorShownTest, SetShowsUnicodeAndGetGivesTheStoredBytesBack) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    const ShownCase& c = GetParam();
    editor.SetTitle1(c.stored);
    EXPECT_EQ(FieldOf(Text::Title1).toPlainText(), Utf8(c.shown));
    EXPECT_EQ(editor.GetTitle1(), c.stored);
    EXPECT_FALSE(editor.IsBlocked());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LabelEditorShownTest,
    ::testing::Values(ShownCase{"Umlaut",
                                "Bront\xE8"
                                "e",
                                "Brontë"},
                      ShownCase{"TwoLines",
                                "Jane Eyre /\r\nC. Bront\xE8"
                                "e",
                                "Jane Eyre /\nC. Brontë"},
                      ShownCase{"TrailingBreak", "AB\r\n", "AB\n"},
                      ShownCase{"Greek", "The " + kStoredAlpha + " rays", "The α rays"},
                      ShownCase{"BeyondTheLimits", "A title far longer than twenty-eight\r\nB\r\nC",
                                "A title far longer than twenty-eight\nB\nC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelEditorFixture, TypedLettersWithMarksAreStoredWithTheMarkBeforeTheLetter) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    Type(Text::Author1, "Brontë\nJosé");
    EXPECT_EQ(editor.GetAuthor1(), "Bront\xE8"
                                   "e\r\nJos\xE2"
                                   "e");
}

TEST_F(LabelEditorFixture, LoneLineBreaksComeBackAsCrLf) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetSpine("A\nB\rC");
    EXPECT_EQ(FieldOf(Text::Spine).toPlainText(), "A\nB\nC");
    Type(Text::Spine, "D");
    EXPECT_EQ(editor.GetSpine(), "A\r\nB\r\nCD");
}

TEST_F(LabelEditorFixture, TextsTheFormatDoesNotShowAreKeptAsSet) {
    LabelEditor& sp1 = Open(LabelFormat::SP1);
    sp1.SetTitle1("Bront\xE8"
                  "e");
    sp1.SetAuthor2(kStoredCjk);
    EXPECT_EQ(sp1.GetTitle1(), "Bront\xE8"
                               "e");
    EXPECT_EQ(sp1.GetAuthor2(), kStoredCjk);
    EXPECT_FALSE(sp1.IsBlocked());

    LabelEditor& slb = Open(LabelFormat::SLB);
    slb.SetPocket2Head("Ref.");
    EXPECT_EQ(slb.GetPocket2Head(), "Ref.");
    EXPECT_EQ(slb.Field(Text::Pocket2Head), nullptr);
}

TEST_F(LabelEditorFixture, UnreadableStoredTextIsKeptUntilItsTextIsChanged) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    const std::string stored = "Tale " + kStoredUnknownSet;
    editor.SetTitle1(stored);
    EXPECT_TRUE(FieldOf(Text::Title1).toPlainText().contains(QChar(0xFFFD)));
    EXPECT_FALSE(editor.IsBlocked());
    EXPECT_EQ(editor.GetTitle1(), stored);
    EXPECT_TRUE(editor.Message().contains("Title 1 holds stored text this program cannot read"));

    Type(Text::Title1, "s");
    EXPECT_TRUE(editor.IsBlocked());
    EXPECT_TRUE(editor.Message().contains("U+FFFD"));

    QTest::keyClick(&FieldOf(Text::Title1), Qt::Key_Backspace);
    EXPECT_FALSE(editor.IsBlocked());
    EXPECT_EQ(editor.GetTitle1(), stored);
}

struct LimitCase {
    LabelFormat format;
    Text text;
    int lines;
    int width; // 0: any
};

class LabelEditorLimitTest : public LabelEditorFixture,
                             public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LabelEditorLimitTest, TypingStopsAtTheLinesAndWidthTheFormatPrints) {
    const LimitCase& c = GetParam();
    LabelEditor& editor = Open(c.format);
    const int tried = c.width > 0 ? c.width + 3 : 60;
    for (int line = 0; line < c.lines + 2; ++line) {
        Type(c.text, (std::string(size_t(tried), char('a' + line)) + "\n").c_str());
    }
    const QStringList lines = FieldOf(c.text).toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), c.lines);
    for (int line = 0; line < c.lines && c.width > 0; ++line) {
        EXPECT_EQ(lines[line], QString(c.width, QChar(u'a' + line)));
    }
    if (c.width == 0) {
        EXPECT_EQ(lines.front().size(), tried * (c.lines + 2)) << "a line of any width";
    }
    EXPECT_TRUE(editor.Message().contains("holds at most"));
}

INSTANTIATE_TEST_SUITE_P(Formats, LabelEditorLimitTest,
                         ::testing::Values(LimitCase{LabelFormat::SL4, Text::Spine, 9, 8},
                                           LimitCase{LabelFormat::SL4, Text::Pocket1Head, 1, 28},
                                           LimitCase{LabelFormat::SL4, Text::Author1, 2, 28},
                                           LimitCase{LabelFormat::SL4, Text::Title2, 2, 28},
                                           LimitCase{LabelFormat::SL6, Text::Spine, 15, 8},
                                           LimitCase{LabelFormat::SL6, Text::Pocket2Head, 2, 28},
                                           LimitCase{LabelFormat::SL6, Text::Author1, 3, 28},
                                           LimitCase{LabelFormat::SL6, Text::Title2, 3, 28},
                                           LimitCase{LabelFormat::SLB, Text::Pocket1Head, 1, 28},
                                           LimitCase{LabelFormat::SLB, Text::Title1, 2, 28},
                                           LimitCase{LabelFormat::SP1, Text::Spine, 9, 8},
                                           LimitCase{LabelFormat::SP1, Text::Extra1Text, 1, 0},
                                           LimitCase{LabelFormat::SL6, Text::Extra2Numbers, 1, 0}));

TEST_F(LabelEditorFixture, ALetterWithItsMarkCountsAsOneCharacter) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    Type(Text::Spine, "ëëëëëëëe\xCC\x88x");
    EXPECT_EQ(FieldOf(Text::Spine).toPlainText().normalized(QString::NormalizationForm_C),
              Utf8("ëëëëëëëë"));
    std::string stored;
    for (int i = 0; i < 8; ++i) {
        stored += "\xE8"
                  "e";
    }
    EXPECT_EQ(editor.GetSpine(), stored);
}

TEST_F(LabelEditorFixture, TextSetBeyondTheLimitsTakesNoMoreButCanBeShortened) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetSpine("TOOLONGLINE\r\nA");
    LabelTextField& spine = Focus(Text::Spine);
    spine.moveCursor(QTextCursor::Start);
    spine.moveCursor(QTextCursor::EndOfLine);
    Keys(spine, "X");
    EXPECT_EQ(editor.GetSpine(), "TOOLONGLINE\r\nA");
    spine.moveCursor(QTextCursor::End);
    Keys(spine, "B");
    EXPECT_EQ(editor.GetSpine(), "TOOLONGLINE\r\nAB");
    spine.moveCursor(QTextCursor::Start);
    QTest::keyClick(&spine, Qt::Key_Delete);
    EXPECT_EQ(editor.GetSpine(), "OOLONGLINE\r\nAB");
}

TEST_F(LabelEditorFixture, OvertypeReplacesTheNextCharacterAndInsertPushesItOn) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetSpine("ABCDEFGH\r\nIJ");
    LabelTextField& spine = Focus(Text::Spine);

    editor.SetInsertMode(false);
    spine.moveCursor(QTextCursor::Start);
    Keys(spine, "xy");
    EXPECT_EQ(editor.GetSpine(), "xyCDEFGH\r\nIJ") << "a full line takes overtyping";
    spine.moveCursor(QTextCursor::EndOfLine);
    Keys(spine, "z");
    EXPECT_EQ(editor.GetSpine(), "xyCDEFGH\r\nIJ") << "overtyping at a line's end adds";
    spine.moveCursor(QTextCursor::End);
    Keys(spine, "K");
    EXPECT_EQ(editor.GetSpine(), "xyCDEFGH\r\nIJK");

    editor.SetInsertMode(true);
    spine.moveCursor(QTextCursor::Start);
    Keys(spine, "w");
    EXPECT_EQ(editor.GetSpine(), "xyCDEFGH\r\nIJK") << "no room to insert in a full line";
    spine.moveCursor(QTextCursor::End);
    spine.moveCursor(QTextCursor::StartOfLine);
    Keys(spine, "w");
    EXPECT_EQ(editor.GetSpine(), "xyCDEFGH\r\nwIJK");
    EXPECT_TRUE(editor.GetInsertMode());
}

TEST_F(LabelEditorFixture, PasteThatWouldNotFitIsRefusedWhole) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    Focus(Text::Author1);
    QGuiApplication::clipboard()->setText(QStringLiteral("Eyre, Jane\r\nBrontë, Charlotte"));
    editor.Paste();
    EXPECT_EQ(editor.GetAuthor1(), "Eyre, Jane\r\nBront\xE8"
                                   "e, Charlotte");

    QGuiApplication::clipboard()->setText(QStringLiteral("\nthird line"));
    editor.Paste();
    EXPECT_EQ(editor.GetAuthor1(), "Eyre, Jane\r\nBront\xE8"
                                   "e, Charlotte");
    EXPECT_TRUE(editor.Message().contains("Author 1 holds at most 2 lines of 28 characters."));
}

// Turning the drop down tells the drag's source to keep its text.
TEST_F(LabelEditorFixture, ADropThatWouldNotFitIsTurnedDown) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetPocket1Head("Ref.");
    LabelTextField& head = FieldOf(Text::Pocket1Head);
    const auto drop = [&head](const QString& text) {
        QMimeData mime;
        mime.setText(text);
        const QPoint at = head.viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(head.viewport(), &enter);
        QDropEvent event(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(head.viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(drop(QStringLiteral("a second\nline")));
    EXPECT_EQ(editor.GetPocket1Head(), "Ref.");
    EXPECT_FALSE(editor.GetModified());

    EXPECT_TRUE(drop(QStringLiteral(" 2")));
    EXPECT_EQ(editor.GetPocket1Head(), "Ref. 2");
}

// A label's stored texts fit the largest record a label file keeps: 1392 bytes besides their
// ending zeros. Counting is by stored bytes, so a letter with a mark takes two.
TEST_F(LabelEditorFixture, TheExtraTextsTakeNoMoreThanTheLabelCanStore) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetSpine("PS\r\n3562");
    const size_t room = LabelEditor::kMaxTextBytes - editor.StoredTextBytes();
    Focus(Text::Extra1Text);
    QGuiApplication::clipboard()->setText(QString(qsizetype(room - 1), u'x'));
    editor.Paste();
    EXPECT_EQ(editor.StoredTextBytes(), LabelEditor::kMaxTextBytes - 1);

    Type(Text::Extra2Text, "ë");
    EXPECT_EQ(editor.GetExtra2Text(), "") << "a letter with its mark takes two bytes";
    EXPECT_TRUE(editor.Message().contains("Extra 2 cannot take this: the texts of a label take "
                                          "at most 1392 bytes as stored, and they would take 1393."))
        << editor.Message().toStdString();
    Type(Text::Extra2Numbers, "12");
    EXPECT_EQ(editor.GetExtra2Numbers(), "1");
    EXPECT_EQ(editor.StoredTextBytes(), LabelEditor::kMaxTextBytes);
    EXPECT_FALSE(editor.IsBlocked());

    QTest::keyClick(&Focus(Text::Extra1Text), Qt::Key_Backspace);
    QTest::keyClick(&FieldOf(Text::Extra1Text), Qt::Key_Backspace);
    Type(Text::Extra2Text, "ë");
    EXPECT_EQ(editor.GetExtra2Text(), "\xE8"
                                      "e");
}

TEST_F(LabelEditorFixture, MirroredTypingCountsBothPockets) {
    LabelEditor& editor = Open(LabelFormat::SL4);
    editor.SetMirrorEdits(true);
    const std::string filler(LabelEditor::kMaxTextBytes - 3, 'x');
    editor.SetExtra1Text(filler);
    Type(Text::Pocket1Head, "ab");
    EXPECT_EQ(editor.GetPocket1Head(), "a");
    EXPECT_EQ(editor.GetPocket2Head(), "a");
    EXPECT_TRUE(editor.Message().contains("Pocket 1 head cannot take this"));
}

TEST_F(LabelEditorFixture, ALabelSetBeyondWhatFitsIsBlockedWithTheReason) {
    LabelEditor& editor = Open(LabelFormat::SP1);
    editor.SetExtra1Text(std::string(1000, 'x'));
    editor.SetTitle2(std::string(400, 'y')); // kept, though SP1 does not show it
    EXPECT_TRUE(editor.IsBlocked());
    EXPECT_EQ(editor.BlockedReason(), "The label is too long to be saved or printed: its texts "
                                      "take 1400 bytes as stored, at most 1392 fit.");
    Type(Text::Extra1Text, "z");
    EXPECT_EQ(editor.GetExtra1Text(), std::string(1000, 'x'));
    QTest::keyClick(&FieldOf(Text::Extra1Text), Qt::Key_Backspace);
    EXPECT_EQ(editor.StoredTextBytes(), 1399U) << "shortening is always taken";
}

} // namespace
