// The help window: topics, links, history, the index and the search.
#include "HelpTestFiles.h"

#include "help/HelpIndexPane.h"
#include "help/HelpSearchPane.h"
#include "help/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Finds the page view by its object name. The result is null if the window has no browser by that
// name.
QTextBrowser* BrowserOf(HelpWindow& window) {
    return window.findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
}

// Emits the signal directly instead of clicking, so the window's link handling is tested without
// any layout or mouse events.
void ClickLink(HelpWindow& window, const QString& href) {
    emit BrowserOf(window)->anchorClicked(QUrl(href));
}

struct TopicCase {
    const char* asked;
    const char* shown;
};

// Known pages keep their fragment. An unknown page, an empty name, a path that leaves the folder
// and a non-page file inside it all fall back to contents.html, and the fallback drops the
// fragment.
const TopicCase kTopicCases[] = {
    {"printing.html#print-options", "printing.html#print-options"},
    {"list.html", "list.html"},
    {"search.html#statistics", "search.html#statistics"},
    {"nosuch.html", "contents.html"},
    {"nosuch.html#search-dialog", "contents.html"},
    {"", "contents.html"},
    {"../help/list.html", "contents.html"},
    {"contents.xml", "contents.html"},
};

class ShowTopic : public ::testing::TestWithParam<TopicCase> {};

TEST_P(ShowTopic, ShowsThePageOrElseTheContents) {
    HelpWindow window(SourceHelpFolder());
    // Showing another page first proves that a fallback really switches to contents.html rather
    // than leaving the earlier page in place.
    window.ShowTopic(QStringLiteral("license.html")); // something else first
    window.ShowTopic(QString::fromUtf8(GetParam().asked));
    EXPECT_EQ(window.CurrentTopic(), QString::fromUtf8(GetParam().shown));
    // The window must become visible after ShowTopic, even when it falls back.
    EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Topics, ShowTopic, ::testing::ValuesIn(kTopicCases));

// The commands run in order on one window, so each must replace the page the previous command
// showed.
TEST(HelpWindowCommands, EachShowsItsPage) {
    HelpWindow window(SourceHelpFolder());
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[&] { window.ShowUsingHelp(); }, QStringLiteral("using-help.html")},
        {[&] { window.ShowLicense(); }, QStringLiteral("license.html")},
        {[&] { window.ShowWalkthrough(); }, QStringLiteral("walkthrough.html")},
        {[&] { window.ShowContents(); }, QStringLiteral("contents.html")},
    };
    for (const auto& [command, page] : cases) {
        command();
        EXPECT_EQ(window.CurrentTopic(), page);
    }
}

TEST(HelpWindowLinks, PagesOpenInTheWindowOtherSchemesDoNothing) {
    HelpWindow window(SourceHelpFolder());
    window.ShowTopic(QStringLiteral("main.html"));
    ClickLink(window, QStringLiteral("list.html#set-copies"));
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("list.html#set-copies"));
    // A fragment-only link stays on the current page: list.html#set-copies followed by #label-list
    // gives list.html#label-list.
    ClickLink(window, QStringLiteral("#label-list"));
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("list.html#label-list"));
    // Other schemes must leave the topic unchanged. The streamed address tells which one moved it.
    for (const char* ignored : {"mailto:staff@example.org", "ftp://example.org/a.html",
                                "file:///etc/hostname", "javascript:alert(1)"}) {
        ClickLink(window, QString::fromUtf8(ignored));
        EXPECT_EQ(window.CurrentTopic(), QStringLiteral("list.html#label-list")) << ignored;
    }
}

TEST(HelpWindowContents, ChosenLineShowsItsTopicAndTheShownPageIsSelected) {
    HelpWindow window(SourceHelpFolder());
    auto* contents = window.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    ASSERT_NE(contents, nullptr);
    // The shipped contents must hold exactly one line titled Set Copies, searched at every depth
    // of the tree.
    const QList<QTreeWidgetItem*> found =
        contents->findItems(QStringLiteral("Set Copies"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // Emitting itemActivated acts as a double click or Enter on that line, and its topic, fragment
    // included, must then be shown.
    emit contents->itemActivated(found.front(), 0);
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("list.html#set-copies"));

    // This checks the reverse direction: showing a topic moves the tree's current item to the line
    // whose title matches that exact topic.
    window.ShowTopic(QStringLiteral("search.html#statistics"));
    ASSERT_NE(contents->currentItem(), nullptr);
    EXPECT_EQ(contents->currentItem()->text(0), QStringLiteral("Statistics"));
    // A section without a line of its own selects a line of its page.
    window.ShowTopic(QStringLiteral("printing.html#offsets"));
    ASSERT_NE(contents->currentItem(), nullptr);
    // Which line is picked here is left open. The test only requires that the line's topic, stored
    // under Qt::UserRole, is on the same page.
    EXPECT_TRUE(contents->currentItem()
                    ->data(0, Qt::UserRole)
                    .toString()
                    .startsWith(QStringLiteral("printing.html")));
}

// With two pages shown, back returns to files.html and forward returns to the second page. Forward
// is then disabled because there is nothing ahead, and Home goes to contents.html.
TEST(HelpWindowHistory, BackForwardAndHome) {
    HelpWindow window(SourceHelpFolder());
    window.ShowTopic(QStringLiteral("files.html"));
    window.ShowTopic(QStringLiteral("search.html#statistics"));
    auto* back = window.findChild<QAction*>(QStringLiteral("helpBack"));
    auto* forward = window.findChild<QAction*>(QStringLiteral("helpForward"));
    auto* home = window.findChild<QAction*>(QStringLiteral("helpHome"));
    ASSERT_TRUE(back && forward && home);
    ASSERT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("files.html"));
    ASSERT_TRUE(forward->isEnabled());
    forward->trigger();
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("search.html#statistics"));
    EXPECT_FALSE(forward->isEnabled());
    home->trigger();
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("contents.html"));
}

// A help folder of its own, so that the index and the search have known contents.
class SmallHelp : public ::testing::Test {
protected:
    // The keywords overlap by prefix (Print and Printing; Search, Set and spine) and differ in
    // case. Margins is a keyword with two topics. The pages hide words in markup, a link target
    // and a comment. g.html appears in neither the contents nor the index, yet searches must still
    // find it.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        WriteFiles(
            m_folder.path(),
            {
                {QStringLiteral("contents.xml"), QStringLiteral(R"(<help>
  <contents><entry title="Start" topic="contents.html"/></contents>
  <index>
    <keyword text="Printing" topic="a.html"/>
    <keyword text="spine" topic="b.html"/>
    <keyword text="Print Options" topic="c.html#opts"/>
    <keyword text="Alignment labels" topic="d.html"/>
    <keyword text="Search dialog" topic="e.html"/>
    <keyword text="Set Copies" topic="f.html"/>
    <keyword text="Margins"><topic>a.html</topic><topic>c.html#opts</topic></keyword>
  </index>
</help>)")},
                {QStringLiteral("contents.html"),
                 QStringLiteral("<title>Start</title><p>Welcome</p>")},
                {QStringLiteral("a.html"),
                 QStringLiteral("<title>Alpha</title><p>The spine and the margin.</p>")},
                {QStringLiteral("b.html"),
                 QStringLiteral("<title>Bravo</title><p>Spine only.</p>")},
                {QStringLiteral("c.html"),
                 QStringLiteral("<title>Charlie</title><h2><a name=\"opts\">Margin</a></h2> only")},
                {QStringLiteral("d.html"),
                 QStringLiteral("<title>Delta</title><p>SPINE</p><p>more</p><p>MarGin</p>")},
                {QStringLiteral("e.html"),
                 QStringLiteral("<title>Echo</title><p><a href=\"margin.html\">spine</a></p>")},
                {QStringLiteral("f.html"),
                 QStringLiteral("<title>Foxtrot</title><!-- margin --><p>spine</p>")},
                {QStringLiteral("g.html"),
                 QStringLiteral("<title>Golf</title><p>spines and margins</p>")},
            });
    }

    QTemporaryDir m_folder;
};

struct IndexCase {
    const char* typed;
    const char* selected;
};

// A keyword that begins with the typed text wins, taking the first in sorted, case-insensitive
// order. "pri" gets Print Options because "print " sorts before "printi". Only when no keyword
// begins with the text does one that merely holds it get picked, as with "labels". An empty field
// selects the first keyword, and no match selects nothing.
const IndexCase kIndexCases[] = {
    {"pri", "Print Options"}, {"printi", "Printing"},
    {"s", "Search dialog"},   {"SP", "spine"},
    {"set c", "Set Copies"},  {"labels", "Alignment labels"},
    {"", "Alignment labels"}, {"zzz", ""},
};

class IndexFilter : public SmallHelp, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexFilter, SelectsTheFirstKeywordBeginningWithWhatIsTyped) {
    HelpWindow window(m_folder.path());
    window.ShowIndex();
    auto* pane = window.findChild<HelpIndexPane*>();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("indexField"));
    ASSERT_TRUE(pane && field);
    // Typing key by key and passing the same text to ShowIndex must land on the same keyword, so
    // both paths filter in the same way.
    QTest::keyClicks(field, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(pane->CurrentKeyword(), QString::fromUtf8(GetParam().selected));

    window.ShowIndex(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(pane->CurrentKeyword(), QString::fromUtf8(GetParam().selected));
}

INSTANTIATE_TEST_SUITE_P(Typed, IndexFilter, ::testing::ValuesIn(kIndexCases));

// "print" keeps only the two Print keywords. Rows are hidden rather than removed, so only visible
// rows are gathered. They come sorted even though contents.xml lists Printing first.
TEST_F(SmallHelp, IndexKeepsOnlyKeywordsHoldingWhatIsTyped) {
    HelpWindow window(m_folder.path());
    window.ShowIndex(QStringLiteral("print"));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("indexList"));
    ASSERT_NE(list, nullptr);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) {
            shown << list->item(row)->text();
        }
    }
    EXPECT_EQ(shown, QStringList({QStringLiteral("Print Options"), QStringLiteral("Printing")}));
}

TEST_F(SmallHelp, EnterInTheIndexShowsTheKeywordsTopic) {
    HelpWindow window(m_folder.path());
    window.ShowIndex();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("indexField"));
    ASSERT_NE(field, nullptr);
    // "print o" narrows the list to Print Options, and Enter must show its topic with the
    // fragment.
    QTest::keyClicks(field, QStringLiteral("print o"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("c.html#opts"));
}

// Margins has two topics, so Enter opens a chooser that offers the pages by their title, in the
// order contents.xml gives them.
TEST_F(SmallHelp, KeywordOfSeveralTopicsAsksWhichToShow) {
    HelpWindow window(m_folder.path());
    window.ShowIndex();
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("indexField"));
    ASSERT_NE(field, nullptr);
    QStringList offered;
    // Answers the chooser once its event loop runs: the second topic.
    QTimer::singleShot(0, &window, [&offered] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<QInputDialog*>(widget);
                chooser && chooser->isVisible()) {
                offered = chooser->comboBoxItems();
                // value(1) yields an empty string if fewer than two titles were offered, which
                // makes the checks below fail.
                chooser->setTextValue(offered.value(1));
                chooser->accept();
            }
        }
    });
    QTest::keyClicks(field, QStringLiteral("marg"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(offered, QStringList({QStringLiteral("Alpha"), QStringLiteral("Charlie")}));
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("c.html#opts"));
}

// words is the text typed into the search, and pages lists the expected file names in order.
struct SearchCase {
    const char* words;
    QStringList pages;
};

class HelpSearchWords : public SmallHelp, public ::testing::WithParamInterface<SearchCase> {};

// Words are looked for in the text a reader sees, in any case; markup, link targets and
// comments do not count. Results come by page title.
TEST_P(HelpSearchWords, FindsExactlyThePagesHoldingEveryWord) {
    HelpWindow window(m_folder.path());
    auto* pane = window.findChild<HelpSearchPane*>();
    ASSERT_NE(pane, nullptr);
    pane->Search(QString::fromUtf8(GetParam().words));
    EXPECT_EQ(pane->ListedPages(), GetParam().pages);
}

// Every word must occur, in any case, and it may sit inside a longer word, so Golf's "spines and
// margins" matches. b.html has no margin. c.html has no spine. The margin in e.html is only a link
// target and the one in f.html only a comment, so neither counts. Extra spaces are ignored, and an
// empty query lists nothing.
INSTANTIATE_TEST_SUITE_P(
    Words, HelpSearchWords,
    ::testing::Values(SearchCase{"spine margin", {"a.html", "d.html", "g.html"}},
                      SearchCase{"  MARGIN   Spine ", {"a.html", "d.html", "g.html"}},
                      SearchCase{"margin", {"a.html", "c.html", "d.html", "g.html"}},
                      SearchCase{"welcome spine", {}}, SearchCase{"", {}}));

TEST_F(SmallHelp, ChosenResultShowsThePageWithTheWordsMarked) {
    HelpWindow window(m_folder.path());
    auto* pane = window.findChild<HelpSearchPane*>();
    auto* results = window.findChild<QListWidget*>(QStringLiteral("searchResults"));
    ASSERT_TRUE(pane && results);
    // Search returns the number of pages found, here 3 (a, d and g), so row 1 is d.html.
    ASSERT_EQ(pane->Search(QStringLiteral("spine margin")), 3);
    emit results->itemActivated(results->item(1));
    EXPECT_EQ(window.CurrentTopic(), QStringLiteral("d.html"));
    QStringList marked;
    // The marks are the browser's extra selections. d.html has SPINE and MarGin, so they are
    // lowered and sorted to compare without regard to case or order.
    for (const QTextEdit::ExtraSelection& mark : BrowserOf(window)->extraSelections()) {
        marked << mark.cursor.selectedText().toLower();
    }
    marked.sort();
    EXPECT_EQ(marked, QStringList({QStringLiteral("margin"), QStringLiteral("spine")}));

    // Marks belong only to a page opened from the results. Showing a topic any other way must
    // clear them.
    window.ShowTopic(QStringLiteral("a.html")); // shown otherwise: nothing marked
    EXPECT_TRUE(BrowserOf(window)->extraSelections().isEmpty());
}

} // namespace
