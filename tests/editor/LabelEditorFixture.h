#pragma once

#include "editor/LabelEditor.h"
#include "editor/LabelTextField.h"

#include <QApplication>
#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A shown editor of the case's format, with the label font substituted as the program
// registers it. The application lives in LabelEditorApplication.cpp.
class LabelEditorFixture : public ::testing::Test {
protected:
    // A shown, active editor of `format` with the font the views set.
    LabelEditor& Open(LabelFormat format) {
        m_editor = std::make_unique<LabelEditor>(format);
        m_editor->SetLabelFont(QStringLiteral("ALA BT Courier"), 12);
        m_editor->Reset();
        m_editor->show();
        m_editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_editor.get()));
        return *m_editor;
    }

    static QString Utf8(const char* text) { return QString::fromUtf8(text); }

    LabelTextField& FieldOf(LabelEditor::Text text) {
        LabelTextField* field = m_editor->Field(text);
        EXPECT_NE(field, nullptr);
        return *field;
    }

    // Gives `text`'s field the focus, with the cursor at the end of its text.
    LabelTextField& Focus(LabelEditor::Text text) {
        LabelTextField& field = FieldOf(text);
        field.setFocus();
        field.moveCursor(QTextCursor::End);
        return field;
    }

    // Sends `keys` (UTF-8) to `target` as the user would type them: every character as one
    // key with that text, as a keyboard layout delivers it; '\n' is the Return key.
    static void Keys(QWidget& target, const char* keys) {
        for (const char32_t character : QString::fromUtf8(keys).toUcs4()) {
            if (character == U'\n') {
                QTest::keyClick(&target, Qt::Key_Return);
                continue;
            }
            QTest::sendKeyEvent(QTest::Click, &target, Qt::Key_unknown,
                                QString::fromUcs4(&character, 1), Qt::NoModifier);
        }
    }

    // Types `keys` at the end of `text`'s field.
    void Type(LabelEditor::Text text, const char* keys) { Keys(Focus(text), keys); }

    std::unique_ptr<LabelEditor> m_editor;
};
