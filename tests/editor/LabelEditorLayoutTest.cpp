#include "LabelEditorFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace {

using Text = LabelEditor::Text;

struct LayoutCase {
    LabelFormat format;
    const char* name;
    std::vector<const char*> shown;
    std::vector<const char*> absent;
};

const std::vector<const char*> kAlways{"spine",         "extra1Text", "extra1Numbers", "extra2Text",
                                       "extra2Numbers", "copies",     "edited",        "message"};

class LabelEditorLayoutTest : public LabelEditorFixture,
                              public ::testing::WithParamInterface<LayoutCase> {
protected:
    QWidget* Child(const char* name) {
        return m_editor->findChild<QWidget*>(QString::fromLatin1(name));
    }
};

TEST_P(LabelEditorLayoutTest, ShowsTheFormatsFieldsAndNoOthers) {
    Open(GetParam().format);
    for (const auto& names : {kAlways, GetParam().shown}) {
        for (const char* name : names) {
            ASSERT_NE(Child(name), nullptr) << name;
            EXPECT_TRUE(Child(name)->isVisible()) << name;
        }
    }
    for (const char* name : GetParam().absent) {
        EXPECT_EQ(Child(name), nullptr) << name;
    }
    for (const auto* widget : m_editor->findChildren<QWidget*>()) {
        const bool ours =
            qobject_cast<const QLabel*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
            qobject_cast<const QAbstractButton*>(widget) ||
            qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
        EXPECT_TRUE(!ours || !widget->objectName().isEmpty()) << widget->metaObject()->className();
    }
}

TEST_P(LabelEditorLayoutTest, TheSpineAndThePocketsStandSideBySide) {
    Open(GetParam().format);
    const QWidget* spine = Child("spineBlock");
    for (const char* name : {"pocket1Block", "pocket2Block"}) {
        if (const QWidget* pocket = Child(name)) {
            EXPECT_GE(pocket->x(), spine->geometry().right()) << name;
            EXPECT_LT(pocket->y(), spine->geometry().bottom()) << name;
        }
    }
    const QWidget* pocket2 = Child("pocket2Block");
    if (pocket2 != nullptr) { // beside pocket 1, at the same height
        EXPECT_GE(pocket2->x(), Child("pocket1Block")->geometry().right());
        EXPECT_EQ(pocket2->y(), Child("pocket1Block")->y());
    }
}

// Every line a field may hold is in view at its full width, in a fixed-pitch face.
TEST_P(LabelEditorLayoutTest, FullTextsAreInViewWithoutScrolling) {
    LabelEditor& editor = Open(GetParam().format);
    for (size_t i = 0; i < LabelEditor::kTextCount; ++i) {
        LabelTextField* field = editor.Field(static_cast<Text>(i));
        if (field == nullptr || field->Limits().maxWidth == 0) {
            continue;
        }
        const LabelTextLimits limits = field->Limits();
        QStringList lines;
        for (int line = 0; line < limits.maxLines; ++line) {
            lines << QString(limits.maxWidth, u'W');
        }
        field->setFocus();
        field->selectAll();
        Keys(*field, lines.join(u'\n').toUtf8().constData());
        ASSERT_EQ(field->toPlainText(), lines.join(u'\n'));
        QCoreApplication::processEvents();
        EXPECT_FALSE(field->horizontalScrollBar()->isVisible()) << field->Caption().toStdString();
        EXPECT_FALSE(field->verticalScrollBar()->isVisible()) << field->Caption().toStdString();
        const QFontMetrics metrics(field->font());
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
                  metrics.horizontalAdvance(QStringLiteral("WWWW")))
            << QFontInfo(field->font()).family().toStdString();
    }
    const QString path = QDir::temp().filePath(
        QStringLiteral("tagdesk-editor-%1.png").arg(QString::fromLatin1(GetParam().name)));
    editor.Reset();
    editor.SetSpine("FIC\r\nBRONT\xE8"
                    "E");
    editor.SetPocket1Head("Ref.");
    editor.SetAuthor1("Bront\xE8"
                      "e, Charlotte");
    editor.SetExtra1Text("v.");
    editor.SetExtra1Numbers("1-3, 5");
    Type(Text::Spine, "\n中");
    EXPECT_TRUE(editor.grab().save(path));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LabelEditorLayoutTest,
    ::testing::Values(LayoutCase{LabelFormat::SL4,
                                 "SL4",
                                 {"pocket1Head", "author1", "title1", "pocket2Head", "author2",
                                  "title2", "mirrorEdits"},
                                 {}},
                      LayoutCase{LabelFormat::SL6,
                                 "SL6",
                                 {"pocket1Head", "author1", "title1", "pocket2Head", "author2",
                                  "title2", "mirrorEdits"},
                                 {}},
                      LayoutCase{LabelFormat::SLB,
                                 "SLB",
                                 {"pocket1Head", "author1", "title1"},
                                 {"pocket2Head", "author2", "title2", "mirrorEdits"}},
                      LayoutCase{LabelFormat::SP1,
                                 "SP1",
                                 {},
                                 {"pocket1Head", "author1", "title1", "pocket2Head", "author2",
                                  "title2", "mirrorEdits"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
