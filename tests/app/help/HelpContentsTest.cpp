// The help as shipped: every topic the contents, the index, the pages and the program's
// dialogs name leads to a page and an anchor that exist.
#include "HelpTestFiles.h"

#include "help/HelpContents.h"
#include "help/HelpPages.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// SetUp loads the contents and index from the help folder in the sources. Fault then decides for
// any "page#anchor" topic whether the page file exists and, when an anchor is named, whether the
// page defines it.
class ShippedHelp : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(
            HelpContents::Load(m_folder.filePath(HelpContents::FileName()), m_contents, &error))
            << error.toStdString();
    }

    // Why `topic` does not lead anywhere, or an empty string when it does.
    QString Fault(const QString& topic) {
        // SplitTopic separates "page.html#anchor" into its page and anchor. A topic without "#"
        // has an empty anchor and only needs the page to exist.
        const HelpPages::Topic split = HelpPages::SplitTopic(topic);
        if (!QFileInfo(m_folder.filePath(split.page)).isFile()) {
            return topic + QStringLiteral(": no page");
        }
        if (!split.anchor.isEmpty() && !Anchors(split.page).contains(split.anchor)) {
            return topic + QStringLiteral(": no anchor");
        }
        return {};
    }

    const QSet<QString>& Anchors(const QString& page) {
        // Each page's anchors are read and parsed once per test and cached here, since one page is
        // looked up for many topics.
        auto found = m_anchors.find(page);
        if (found == m_anchors.end()) {
            found = m_anchors.emplace(page, AnchorsOf(HelpPages::ReadPage(m_folder.filePath(page))))
                        .first;
        }
        return found->second;
    }

    // Walks the contents tree depth first, collecting the topic of every entry at every level.
    void CollectTopics(const std::vector<HelpEntry>& entries, QStringList& topics) {
        for (const HelpEntry& entry : entries) {
            topics << entry.topic;
            CollectTopics(entry.children, topics);
        }
    }

    QStringList Pages() const {
        // Only .html files directly in the help folder count as pages, not files in subfolders.
        return m_folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    }

    QDir m_folder{SourceHelpFolder()};
    HelpContents m_contents;
    std::map<QString, QSet<QString>> m_anchors;
};

TEST_F(ShippedHelp, EveryContentsEntryLeadsToAPageAndAnchor) {
    QStringList topics;
    CollectTopics(m_contents.entries, topics);
    // Every fault is collected before failing, so one run lists all the broken topics at once
    // instead of stopping at the first.
    QStringList faults;
    for (const QString& topic : topics) {
        if (const QString fault = Fault(topic); !fault.isEmpty()) {
            faults << fault;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ShippedHelp, EveryIndexKeywordLeadsToPagesAndAnchors) {
    // An empty index would pass the loop below without checking anything, so it is rejected first.
    ASSERT_FALSE(m_contents.keywords.empty());
    QStringList faults;
    for (const HelpKeyword& keyword : m_contents.keywords) {
        for (const QString& topic : keyword.topics) {
            if (const QString fault = Fault(topic); !fault.isEmpty()) {
                faults << keyword.text + QStringLiteral(" -> ") + fault;
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(ShippedHelp, EveryLinkBetweenPagesResolves) {
    QStringList faults;
    for (const QString& page : Pages()) {
        for (const QString& link : HelpPages::Links(HelpPages::ReadPage(m_folder.filePath(page)))) {
            if (link.startsWith(u'#')) {
                // A link to an anchor on the same page is checked by putting the page's name in
                // front of it: "files.html" and "#open" become "files.html#open".
                if (const QString fault = Fault(page + link); !fault.isEmpty()) {
                    faults << page + QStringLiteral(": ") + fault;
                }
            } else if (HelpPages::IsPageLink(link)) {
                if (const QString fault = Fault(link); !fault.isEmpty()) {
                    faults << page + QStringLiteral(": ") + fault;
                }
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Topics the program's dialogs and commands ask for by name.
TEST_F(ShippedHelp, TopicsTheProgramAsksForExist) {
    const QStringList asked = {
        QStringLiteral("search.html#search-dialog"),
        QStringLiteral("search.html#statistics"),
        QStringLiteral("list.html#set-copies"),
        QStringLiteral("import.html#import-format"),
        QStringLiteral("import.html#import-status"),
        QStringLiteral("printing.html#print-options"),
        QStringLiteral("printing.html#column-row"),
        QStringLiteral("files.html#file-dialogs"),
        QStringLiteral("files.html#new"),
        QStringLiteral("files.html#open"),
        QStringLiteral("editing.html#label-window"),
        QStringLiteral("list.html#label-list"),
        QStringLiteral("main.html#main-window"),
        QStringLiteral("contents.html"),
        QStringLiteral("using-help.html"),
        QStringLiteral("license.html"),
        QStringLiteral("walkthrough.html"),
    };
    for (const QString& topic : asked) {
        // Comparing with an empty string makes a failure print the fault text itself.
        EXPECT_EQ(Fault(topic), QString()) << topic.toStdString();
    }
}

// Every topic the program's sources name ("page.html#anchor" in a string), so that a dialog's
// Help button never opens the contents page instead of its own.
TEST_F(ShippedHelp, TopicsNamedInTheProgramsSourcesExist) {
    // Matches a quoted, lower-case page name with an optional anchor. Group 1 excludes the quotes,
    // so the literal "list.html#set-copies" yields list.html#set-copies.
    static const QRegularExpression topic(QStringLiteral("\"([a-z0-9-]+\\.html(#[a-z0-9-]+)?)\""));
    // The sources are found two folders above the help folder, in src.
    const QDir sources(SourceHelpFolder() + QStringLiteral("/../../src"));
    ASSERT_TRUE(sources.exists());
    QDirIterator files(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    int named = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QStringLiteral("/app/help/"))) {
            continue; // the help window's own defaults are tested on their own
        }
        for (const QRegularExpressionMatch& match : topic.globalMatch(HelpPages::ReadPage(path))) {
            ++named;
            EXPECT_EQ(Fault(match.captured(1)), QString()) << path.toStdString();
        }
    }
    // At least one topic must be found, so that a wrong path or a pattern that matches nothing
    // cannot pass silently.
    EXPECT_GT(named, 0);
}

// A page no one can reach through the contents is lost to the reader.
TEST_F(ShippedHelp, EveryPageIsInTheContents) {
    QStringList topics;
    CollectTopics(m_contents.entries, topics);
    QSet<QString> listed;
    for (const QString& topic : topics) {
        // Only the page part counts here, so a page reached through any of its anchors is listed.
        listed.insert(HelpPages::SplitTopic(topic).page);
    }
    for (const QString& page : Pages()) {
        EXPECT_TRUE(listed.contains(page)) << page.toStdString();
    }
}

TEST_F(ShippedHelp, EveryPageHasATitle) {
    for (const QString& page : Pages()) {
        QTextDocument document;
        document.setHtml(HelpPages::ReadPage(m_folder.filePath(page)));
        // The title comes from the page's HTML title element, and a title that is only whitespace
        // counts as missing.
        EXPECT_FALSE(document.metaInformation(QTextDocument::DocumentTitle).trimmed().isEmpty())
            << page.toStdString();
    }
}

// Each step of the tour leads on to the next and back to the one before.
TEST_F(ShippedHelp, TourStepsLinkForwardAndBack) {
    int steps = 0;
    // Counts the steps walkthrough-1, walkthrough-2 and so on up to the first number that has no
    // page. A gap therefore ends the tour early.
    while (QFileInfo(m_folder.filePath(QStringLiteral("walkthrough-%1.html").arg(steps + 1)))
               .isFile()) {
        ++steps;
    }
    ASSERT_GE(steps, 3);
    for (int step = 1; step <= steps; ++step) {
        const QString page = QStringLiteral("walkthrough-%1.html").arg(step);
        const QStringList links = HelpPages::Links(HelpPages::ReadPage(m_folder.filePath(page)));
        // The first step links back to the tour's start page rather than to a step 0.
        const QString previous = step == 1 ? QStringLiteral("walkthrough.html")
                                           : QStringLiteral("walkthrough-%1.html").arg(step - 1);
        EXPECT_TRUE(links.contains(previous)) << page.toStdString();
        // The last step has no next step to link to.
        if (step < steps) {
            EXPECT_TRUE(links.contains(QStringLiteral("walkthrough-%1.html").arg(step + 1)))
                << page.toStdString();
        }
    }
}

// The program in the build tree finds the same pages as the sources hold.
TEST_F(ShippedHelp, BuildTreeHoldsTheSamePages) {
    const QDir built(BuiltHelpFolder());
    // Every file is compared, not only .html ones, and byte for byte. A file missing from the
    // build tree fails with its name.
    for (const QString& name : m_folder.entryList(QDir::Files)) {
        QFile source(m_folder.filePath(name));
        QFile copy(built.filePath(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(source.readAll(), copy.readAll()) << name.toStdString();
    }
}

} // namespace
