/*
 * Drives the update notice dialog as a user would and checks the results. It covers the message,
 * buttons and link-box layout, and the answers that end the notice: the buttons, Enter, Escape and
 * clicking the link. It checks the browser starts and prompts each answer causes, that keys typed
 * into the link box stay there, and the link box's context menu. ShowUpdateNotice runs the notice
 * modally, so each interaction is queued on a zero-delay timer that fires inside the dialog's
 * event loop and finds the dialog as the active modal widget. A BrowserScript records browser
 * starts, a Prompts::Script records prompts, and any unexpected prompt fails the test in TearDown.
 */
#include "BrowserScript.h"

#include "app/shell/CRichEditBox.h"
#include "app/shell/CUpdateNoticeDlg.h"
#include "app/shell/LaunchBrowser.h"
#include "gui/Prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

const QString kDownload = QStringLiteral("https://brenlo.example/tagdesk/2.6/setup");
const QString kLinkText = QStringLiteral("Or visit www.brenlo.example/labels for the new version.");
const QString kLinkHref = QStringLiteral("http://www.brenlo.example/labels");

class UpdateNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setGeometry(40, 40, 700, 500);
        owner.show();
    }
    void TearDown() override {
        // Every prompt the script was not told to expect is reported here, joined by " | ".
        EXPECT_TRUE(prompts.Unexpected().isEmpty())
            << prompts.Unexpected().join(" | ").toStdString();
    }

    // Shows the notice with `address` and `linkText`, lets `act` work on it as the user would
    // and returns what ShowUpdateNotice returned.
    bool Run(const std::function<void(CUpdateNoticeDlg&)>& act, const QString& address = kDownload,
             const QString& linkText = kLinkText) {
        bool found = false;
        // ShowUpdateNotice blocks in the dialog's event loop, so the actions are queued beforehand
        // and run once that loop starts.
        QTimer::singleShot(0, [&] {
            // If no modal dialog of this type is up when the timer fires, found stays false and
            // the check after ShowUpdateNotice reports it.
            auto* dialog = qobject_cast<CUpdateNoticeDlg*>(QApplication::activeModalWidget());
            found = dialog != nullptr;
            if (!dialog) {
                return;
            }
            act(*dialog);
            // Every answer ends the notice at once; one that did not must not leave it up.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the notice is still up";
                // done(-1) closes the dialog so that ShowUpdateNotice returns and the test fails
                // instead of hanging.
                dialog->done(-1);
            }
        });
        const bool result = ShowUpdateNotice(&owner, address, linkText);
        EXPECT_TRUE(found);
        return result;
    }

    // What the browser was started with, once `expected` starts and then one of our own have
    // come through: a start more would have come by then too.
    std::vector<QStringList> LaunchesSoFar(size_t expected) {
        // A known address of the test's own is launched after the expected launches and waited
        // for, so any extra launch the answer caused must already be recorded. That address is
        // then removed, and with expected 0 the result proves that nothing was launched.
        EXPECT_TRUE(browser.WaitForLaunches(expected));
        const QStringList last = {QStringLiteral("https://last.example/")};
        EXPECT_TRUE(LaunchBrowser(nullptr, last.front()));
        EXPECT_TRUE(browser.WaitForLaunches(expected + 1));
        std::vector<QStringList> launches = browser.Launches();
        // Only the first matching entry is erased, and the remaining launches keep their order.
        const auto ours = std::find(launches.begin(), launches.end(), last);
        EXPECT_NE(ours, launches.end());
        if (ours != launches.end()) {
            launches.erase(ours);
        }
        return launches;
    }

    template <typename T> static T* Child(QWidget& dialog, const char* name) {
        auto* child = dialog.findChild<T*>(QLatin1String(name));
        // A missing child is reported by its object name, but null is still returned, so callers
        // assert before using it.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Where the character at `position` of the link box is drawn, in its viewport.
    static QPoint PointAt(CRichEditBox& box, int position) {
        QTextCursor cursor(box.document());
        cursor.setPosition(position);
        // cursorRect is the thin caret before the character; moving two pixels right puts the
        // point on the glyph itself.
        return box.cursorRect(cursor).center() + QPoint(2, 0);
    }

    QWidget owner;
    BrowserScript browser;
    Prompts::Script prompts;
};

TEST_F(UpdateNoticeTest, ShowsTheMessageButtonsAndLinkBox) {
    CUpdateNoticeDlg dialog(&owner, kDownload, kLinkText);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), Prompts::Title());

    auto* message = Child<QLabel>(dialog, "message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
              "A new version of the BRENLO Cataloging Labelwright is now available. Click "
              "\"Download Now\" to install the new version immediately.\nClick \"Remind me "
              "later\" to close this message. \nThe BRENLO Cataloging Labelwright is also "
              "available for download from the BRENLO web site at: ");
    EXPECT_TRUE(message->wordWrap());
    // All of it fits.
    EXPECT_LE(message->heightForWidth(message->width()), message->height());

    auto* download = Child<QPushButton>(dialog, "download");
    auto* later = Child<QPushButton>(dialog, "remindLater");
    ASSERT_TRUE(download && later);
    EXPECT_EQ(download->text(), "Download now");
    EXPECT_EQ(later->text(), "Remind me later");
    EXPECT_TRUE(download->isDefault());
    EXPECT_FALSE(later->isDefault());
    // Buttons in a column right of the message, at its top; the link box below the message.
    EXPECT_EQ(download->x(), later->x());
    EXPECT_EQ(download->y(), message->y());
    EXPECT_GT(later->y(), download->geometry().bottom());
    EXPECT_GT(download->x(), message->geometry().right());
    // Each button must be at least as wide as its size hint, so its text is not clipped.
    for (const QPushButton* button : {download, later}) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }

    auto* box = dialog.LinkBox();
    EXPECT_GT(box->y(), message->geometry().bottom());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(box->openLinks());
    EXPECT_EQ(box->toPlainText(), kLinkText);
    // Masking with AlignHorizontal_Mask drops any vertical flag before the comparison with
    // AlignHCenter.
    EXPECT_EQ(box->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // The box's editing background must be painted in the dialog's button colour.
    EXPECT_EQ(box->palette().color(QPalette::Base), dialog.palette().color(QPalette::Button));
    EXPECT_EQ(box->font().family(), dialog.font().family());
    EXPECT_EQ(box->anchorAt(PointAt(*box, kLinkText.indexOf("brenlo"))), kLinkHref);
    EXPECT_EQ(box->anchorAt(PointAt(*box, 2)), QString());
}

// How the notice is answered, and what comes of it.
struct Answer {
    const char* name;
    std::function<void(CUpdateNoticeDlg&)> act;
    QString address;
    bool downloads;
    QStringList launched;
    QStringList shown;
};

void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.name;
}

class UpdateNoticeAnswerTest : public UpdateNoticeTest,
                               public ::testing::WithParamInterface<Answer> {};

TEST_P(UpdateNoticeAnswerTest, EndsTheNoticeAndStartsTheBrowserAsChosen) {
    const Answer& answer = GetParam();
    EXPECT_EQ(Run(answer.act, answer.address), answer.downloads);
    std::vector<QStringList> expected;
    // Each expected launch is a one-element argument list holding just the address.
    for (const QString& address : answer.launched) {
        expected.push_back({address});
    }
    EXPECT_EQ(LaunchesSoFar(expected.size()), expected);
    EXPECT_EQ(prompts.Shown(), answer.shown);
}

void Click(CUpdateNoticeDlg& dialog, const char* button) {
    auto* found = dialog.findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(found, nullptr);
    QTest::mouseClick(found, Qt::LeftButton);
}

void ClickLink(CUpdateNoticeDlg& dialog) {
    CRichEditBox& box = *dialog.LinkBox();
    // A click beside the link does nothing.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.cursorRect().center());
    ASSERT_TRUE(dialog.isVisible());
    QTextCursor onLink(box.document());
    // The click lands on the "example" part of the address; the cast narrows indexOf's qsizetype
    // to the int that setPosition takes.
    onLink.setPosition(static_cast<int>(kLinkText.indexOf(QStringLiteral("example"))));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.cursorRect(onLink).center());
}

void KeyClick(CUpdateNoticeDlg& dialog, Qt::Key key) {
    QTest::keyClick(&dialog, key);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateNoticeAnswerTest,
    ::testing::Values(
        Answer{
            "DownloadNow", [](auto& d) { Click(d, "download"); }, kDownload, true, {kDownload}, {}},
        Answer{"Enter",
               [](auto& d) { KeyClick(d, Qt::Key_Return); },
               kDownload,
               true,
               {kDownload},
               {}},
        Answer{"RemindMeLater", [](auto& d) { Click(d, "remindLater"); }, kDownload, false, {}, {}},
        Answer{"Escape", [](auto& d) { KeyClick(d, Qt::Key_Escape); }, kDownload, false, {}, {}},
        Answer{"Link", ClickLink, kDownload, true, {kLinkHref}, {}},
        // A download address that is no web address opens nothing, but still means download.
        Answer{"RefusedAddress",
               [](auto& d) { Click(d, "download"); },
               QStringLiteral("file:///etc/passwd"),
               true,
               {},
               {QStringLiteral("Error Launching Web Browser (22)")}}),
    [](const auto& info) { return std::string(info.param.name); });

// With focus in the link box, Return and Escape must not reach the dialog's buttons and X must not
// edit the read-only text. Remind me later then ends the notice, so Run returns false and no
// browser starts.
TEST_F(UpdateNoticeTest, KeysTypedInTheLinkBoxStayThere) {
    EXPECT_FALSE(Run([](CUpdateNoticeDlg& dialog) {
        CRichEditBox& box = *dialog.LinkBox();
        // The dialog must be active before the click can give the box focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, PointAt(box, 1));
        ASSERT_TRUE(box.hasFocus());
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClick(&box, Qt::Key_Escape);
        QTest::keyClick(&box, Qt::Key_X);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(box.toPlainText(), kLinkText);
        Click(dialog, "remindLater");
    }));
    EXPECT_TRUE(LaunchesSoFar(0).empty());
}

// The link box's context menu, as it comes up under the pointer.
class LinkBoxMenuTest : public UpdateNoticeTest {
protected:
    // Opens the context menu, notes its items, then chooses `choose` (or nothing).
    std::map<QString, bool> OpenMenu(CRichEditBox& box, const QString& choose = {}) {
        std::map<QString, bool> items;
        // The context menu runs its own event loop inside sendEvent, so the inspection is queued
        // first, and closing the menu lets sendEvent return.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                // Items are keyed by their text, mnemonic ampersands included, such as "Cu&t".
                items[action->text()] = action->isEnabled();
                if (action->text() == choose) {
                    // The chosen action is triggered while the loop carries on recording the
                    // remaining items.
                    action->trigger();
                }
            }
            menu->close();
        });
        const QPoint point = box.viewport()->rect().center();
        // A Mouse-reason event at the viewport centre, with its global position, is what a right
        // click at that point delivers.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                box.viewport()->mapToGlobal(point));
        QApplication::sendEvent(box.viewport(), &event);
        return items;
    }
    static void SelectSome(CRichEditBox& box) {
        QTextCursor cursor(box.document());
        cursor.setPosition(3);
        // This selects positions 3 to 8, five characters, which the copy test expects as
        // kLinkText.mid(3, 5).
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
    }
    // The clipboard takes ownership of the QMimeData, so the objects built by Text and the lambdas
    // are never deleted here.
    static void PutOnClipboard(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
};

QMimeData* Text(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

struct MenuCase {
    const char* name;
    std::function<QMimeData*()> clipboard; // null: an empty clipboard
    bool selected;
    bool cut, copy, paste;
};

void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkBoxMenuEnablingTest : public LinkBoxMenuTest,
                                public ::testing::WithParamInterface<MenuCase> {};

TEST_P(LinkBoxMenuEnablingTest, ItemsFollowTheSelectionAndTheClipboard) {
    const MenuCase& c = GetParam();
    CUpdateNoticeDlg dialog(&owner, kDownload, kLinkText);
    dialog.show();
    // The clipboard is cleared first so that anything left by an earlier test cannot enable Paste.
    QGuiApplication::clipboard()->clear();
    if (c.clipboard) {
        PutOnClipboard(c.clipboard());
    }
    if (c.selected) {
        SelectSome(*dialog.LinkBox());
    }
    const std::map<QString, bool> expected = {{QStringLiteral("Cu&t"), c.cut},
                                              {QStringLiteral("&Copy"), c.copy},
                                              {QStringLiteral("&Paste"), c.paste}};
    EXPECT_EQ(OpenMenu(*dialog.LinkBox()), expected);
}

// Copy follows the selection alone. Paste follows clipboard text, where HTML counts but empty text
// or a picture does not. In every row Cut is expected in the same state as Paste, whatever the
// selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkBoxMenuEnablingTest,
    ::testing::Values(MenuCase{"Nothing", nullptr, false, false, false, false},
                      MenuCase{"Selection", nullptr, true, false, true, false},
                      MenuCase{"ClipboardText", [] { return Text("x"); }, false, true, false, true},
                      MenuCase{"Both", [] { return Text("x"); }, true, true, true, true},
                      MenuCase{"ClipboardHtml",
                               [] {
                                   auto* data = new QMimeData;
                                   data->setHtml(QStringLiteral("<b>x</b>"));
                                   return data;
                               },
                               false, true, false, true},
                      MenuCase{"ClipboardEmptyText", [] { return Text(QString()); }, true, false,
                               true, false},
                      MenuCase{"ClipboardPicture",
                               [] {
                                   auto* data = new QMimeData;
                                   data->setImageData(QImage(4, 4, QImage::Format_RGB32));
                                   return data;
                               },
                               false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Cut and Paste may be enabled, but neither may change the text or the clipboard; only Copy puts
// the five selected characters on the clipboard.
TEST_F(LinkBoxMenuTest, OnlyCopyActsInTheReadOnlyBox) {
    CUpdateNoticeDlg dialog(&owner, kDownload, kLinkText);
    dialog.show();
    CRichEditBox& box = *dialog.LinkBox();
    SelectSome(box);
    PutOnClipboard(Text(QStringLiteral("pasted")));

    OpenMenu(box, QStringLiteral("Cu&t"));
    EXPECT_EQ(box.toPlainText(), kLinkText);
    // The clipboard still holds "pasted", so Cut copied nothing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "pasted");

    OpenMenu(box, QStringLiteral("&Paste"));
    EXPECT_EQ(box.toPlainText(), kLinkText);

    OpenMenu(box, QStringLiteral("&Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLinkText.mid(3, 5));
    EXPECT_EQ(box.toPlainText(), kLinkText);
}

} // namespace
