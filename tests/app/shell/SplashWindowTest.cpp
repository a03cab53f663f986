/*
 * Exercises the splash window shown over a main window. It covers the built-in picture's size and
 * content, showing only while splashes are enabled, placement centred over the owner and kept on
 * screen, and one splash per owner. It also covers the splash leaving on its own or when a key or
 * mouse button sends it away, and Create refusing a missing or unreadable picture. The fixture
 * enables splashes and shows an active owner before each test, then disables them after. The waits
 * allow up to twenty seconds for the splash to go and the owner to be active again.
 */
#include "app/shell/CSplashWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The main window the splash goes over.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnableSplash(true);
        owner.setWindowTitle(QStringLiteral("tagdesk"));
        owner.setGeometry(60, 40, 680, 500);
        owner.show();
        owner.activateWindow();
        // The dismissal tests check that the owner becomes active again, which only proves
        // something if it was active before the splash appeared.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }
    // Enabling is process-wide state, so it is switched off again for whatever runs next.
    void TearDown() override { EnableSplash(false); }

    static bool SplashGone() {
        // qWaitFor keeps processing events while it polls, so the splash can close and be
        // destroyed during the wait.
        return QTest::qWaitFor([] { return CurrentSplash() == nullptr; }, 20000);
    }
    bool OwnerActive() {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &owner; }, 20000);
    }

    QWidget owner;
};

TEST_F(SplashTest, PictureIsBuiltInAt560By430) {
    const QImage picture = CSplashWindow::Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(560, 430));
    // A drawn picture, not an empty page: covered to the corners, in many colours.
    QSet<QRgb> colours;
    // Sampling every fifth pixel each way gives 112 × 86 = 9632 samples; more than 200 distinct
    // colours rules out a flat or nearly blank image.
    for (int y = 0; y < picture.height(); y += 5) {
        for (int x = 0; x < picture.width(); x += 5) {
            colours.insert(picture.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 200);
    // Fully opaque corners show that the picture covers its whole rectangle with no transparent
    // margin.
    for (const QPoint corner : {QPoint(0, 0), QPoint(559, 0), QPoint(0, 429), QPoint(559, 429)}) {
        EXPECT_EQ(qAlpha(picture.pixel(corner)), 255);
    }
}

TEST_F(SplashTest, ForbiddenSplashShowsNothing) {
    // This overrides SetUp's enabling for this test only, so ShowSplash must create no child
    // window at all.
    EnableSplash(false);
    ShowSplash(&owner);
    EXPECT_EQ(CurrentSplash(), nullptr);
    EXPECT_TRUE(owner.findChildren<CSplashWindow*>().isEmpty());
}

TEST_F(SplashTest, ShowsThePictureCentredOverItsOwnerOnce) {
    ShowSplash(&owner);
    CSplashWindow* splash = CurrentSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->isWindow());
    EXPECT_EQ(splash->parentWidget(), &owner);
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(560, 430));
    // The offset is measured against the owner's frame geometry, title bar included, so the splash
    // centres on the whole window; one pixel of total offset is tolerated.
    const QPoint offCentre = splash->geometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1) << offCentre.x() << ", " << offCentre.y();
    // Both images are converted to RGB32 so that only the pixels are compared, not the image
    // formats.
    EXPECT_EQ(splash->grab().toImage().convertToFormat(QImage::Format_RGB32),
              CSplashWindow::Picture().convertToFormat(QImage::Format_RGB32));

    // A second call while the splash is up must return the same window and add no second child.
    ShowSplash(&owner);
    EXPECT_EQ(CurrentSplash(), splash);
    EXPECT_EQ(owner.findChildren<CSplashWindow*>().size(), 1);
}

TEST_F(SplashTest, StaysOnTheScreenOverAnOwnerInItsCorner) {
    const QRect screen = owner.screen()->availableGeometry();
    // A 180 × 120 owner near the bottom-right of the available area would push a centred 560 × 430
    // splash off the screen, so the splash has to be moved inside.
    owner.setGeometry(screen.right() - 200, screen.bottom() - 150, 180, 120);
    ShowSplash(&owner);
    ASSERT_NE(CurrentSplash(), nullptr);
    EXPECT_TRUE(screen.contains(CurrentSplash()->geometry()));
}

TEST_F(SplashTest, GoesByItselfAndTheOwnerIsActiveAgain) {
    ShowSplash(&owner);
    ASSERT_NE(CurrentSplash(), nullptr);
    EXPECT_TRUE(CurrentSplash()->isVisible());
    EXPECT_TRUE(SplashGone());
    EXPECT_TRUE(OwnerActive());
}

TEST_F(SplashTest, AnotherSplashAfterTheFirstHasGone) {
    ShowSplash(&owner);
    // The click sends the first splash away; the second ShowSplash must then be able to create a
    // new one.
    QTest::mouseClick(CurrentSplash(), Qt::LeftButton);
    ASSERT_TRUE(SplashGone());
    ShowSplash(&owner);
    EXPECT_NE(CurrentSplash(), nullptr);
}

// Ways of sending the splash away before its time.
struct Dismissal {
    const char* name;
    std::function<void(CSplashWindow*)> act;
};

void PrintTo(const Dismissal& dismissal, std::ostream* out) {
    *out << dismissal.name;
}

class SplashDismissalTest : public SplashTest, public ::testing::WithParamInterface<Dismissal> {};

// Keys go where the desktop sends them, to the window that has the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, nullptr);
    // ASSERT_NE inside a void helper returns from the helper only, but the failure is still
    // recorded against the running test.
    QTest::keyClick(focus, key, modifiers);
}

TEST_P(SplashDismissalTest, GoesAtOnceAndTheOwnerIsActiveAgain) {
    // A shortcut of the main window's must not act on the key that sends the splash away.
    QAction help(&owner);
    // This F1 shortcut counts its firings in helped. The F1 dismissal row checks that the splash
    // swallows the key, and the last F1 press checks that the shortcut works once the splash is
    // gone.
    help.setShortcut(QKeySequence(Qt::Key_F1));
    // Whichever window the desktop made active.
    help.setShortcutContext(Qt::ApplicationShortcut);
    owner.addAction(&help);
    int helped = 0;
    QObject::connect(&help, &QAction::triggered, [&helped] { ++helped; });

    ShowSplash(&owner);
    // QPointer turns null if the splash deletes itself, so the checks below never touch a
    // destroyed widget.
    QPointer<CSplashWindow> splash = CurrentSplash();
    ASSERT_NE(splash, nullptr);
    GetParam().act(splash);
    // The splash must be hidden or already gone right after the action, before any waiting.
    ASSERT_FALSE(splash && splash->isVisible());
    EXPECT_TRUE(SplashGone());
    EXPECT_TRUE(OwnerActive());
    EXPECT_EQ(helped, 0);
    // Keys are the main window's again.
    PressKey(Qt::Key_F1);
    EXPECT_EQ(helped, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SplashDismissalTest,
    ::testing::Values(
        Dismissal{"Space", [](CSplashWindow*) { PressKey(Qt::Key_Space); }},
        Dismissal{"Escape", [](CSplashWindow*) { PressKey(Qt::Key_Escape); }},
        Dismissal{"ShortcutKey", [](CSplashWindow*) { PressKey(Qt::Key_F1); }},
        // The Ctrl key going down is enough.
        Dismissal{"Control", [](CSplashWindow*) { PressKey(Qt::Key_Control); }},
        Dismissal{"LeftButton", [](CSplashWindow* s) { QTest::mouseClick(s, Qt::LeftButton); }},
        Dismissal{"RightButton", [](CSplashWindow* s) { QTest::mousePress(s, Qt::RightButton); }},
        Dismissal{"MiddleButton",
                  [](CSplashWindow* s) { QTest::mousePress(s, Qt::MiddleButton); }}),
    [](const auto& info) { return std::string(info.param.name); });

class UnreadablePictureTest : public SplashTest,
                              public ::testing::WithParamInterface<QByteArray> {};

TEST_P(UnreadablePictureTest, ShowsNoWindow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("splash.svg"));
    // A null QByteArray writes no file, so the path does not exist, while QByteArray("") writes a
    // zero-byte file; the other rows are an unclosed SVG tag and plain text.
    if (!GetParam().isNull()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam());
    }
    // Create must return null and leave no half-built child under the owner.
    EXPECT_EQ(CSplashWindow::Create(&owner, path), nullptr);
    EXPECT_TRUE(owner.findChildren<CSplashWindow*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, UnreadablePictureTest,
                         ::testing::Values(QByteArray(), QByteArray(""),
                                           QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\""),
                                           QByteArray("not a picture at all")));

} // namespace
