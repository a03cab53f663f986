#include "regwarp/QtPrompts.h"
#include "regwarp/Regwarp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

using regwarp::QtPrompts;
using regwarp::Regwarp;

namespace {

// Runs `act` on the box once it is up, then gives back what was seen.
struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

void OnBox(SeenBox& seen, std::function<void(QMessageBox&)> act) {
    QTimer::singleShot(0, [&seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text().remove('&');
        }
        act(*box);
    });
}

class QtPromptsTest : public ::testing::Test {
protected:
    // One application object for the suite, gone again before the program's statics are.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "regwarp_box_tests";
        static char* argv[] = {name, nullptr};
        m_application = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete m_application;
        m_application = nullptr;
    }
    static inline QApplication* m_application = nullptr;

    int m_argc = 1;
    char m_name[8] = "Regwarp";
    char* m_argv[2] = {m_name, nullptr};
    QtPrompts m_prompts{m_argc, m_argv};
};

} // namespace

TEST_F(QtPromptsTest, TheUsageBoxShowsTheTextAsPlainText) {
    SeenBox seen;
    OnBox(seen, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    m_prompts.ShowUsage(Regwarp::UsageText, Regwarp::UsageCaption);
    EXPECT_EQ(seen.caption, "Regwarp Version 1.20");
    EXPECT_EQ(seen.text.toStdString(), Regwarp::UsageText);
    EXPECT_EQ(seen.format, Qt::PlainText); // "<source key>" is no markup
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

TEST_F(QtPromptsTest, TheDeleteQuestionDefaultsToCancel) {
    struct Case {
        const char* what;
        std::function<void(QMessageBox&)> act;
        bool confirmed;
    };
    const Case cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"OK", [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }, true},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        OnBox(seen, c.act);
        EXPECT_EQ(m_prompts.ConfirmDelete(Regwarp::ConfirmText, Regwarp::ConfirmCaption),
                  c.confirmed)
            << c.what;
        EXPECT_EQ(seen.caption, "Regwarp");
        EXPECT_EQ(seen.text, "Warning! Specified key will be deleted! Continue?");
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains("OK") && seen.buttons.contains("Cancel"));
    }
}
