// Whether a help folder counts as installed and whether it holds the guided tour.
#include "HelpTestFiles.h"

#include "help/HelpWindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// One folder layout for the installed check. The name labels the generated test, contents is
// written as contents.xml unless it is null, and installed is what both IsInstalled and the opened
// window must agree on.
struct InstalledCase {
    const char* name;
    const char* contents; // nullptr: no contents.xml at all
    bool installed;
};

// Each failing case breaks one thing the sound case has: a complete file, a help root, at least
// one contents entry, a topic on every entry, and a topic on every index keyword. The sound case
// shows that a keyword may give its topic as a child element instead of an attribute.
const InstalledCase kInstalledCases[] = {
    {"NoContentsFile", nullptr, false},
    {"EmptyFile", "", false},
    {"CutShort", "<help><contents><entry title=\"A\" topic=\"a.html\"", false},
    {"OtherRoot", "<book><contents><entry title=\"A\" topic=\"a.html\"/></contents></book>", false},
    {"NoEntries", "<help><contents/><index/></help>", false},
    {"EntryWithoutTopic", "<help><contents><entry title=\"A\"/></contents></help>", false},
    {"KeywordWithoutTopic",
     "<help><contents><entry title=\"A\" topic=\"a.html\"/></contents>"
     "<index><keyword text=\"k\"/></index></help>",
     false},
    {"Sound",
     "<help><contents><entry title=\"A\" topic=\"a.html\"/></contents>"
     "<index><keyword text=\"k\"><topic>a.html</topic></keyword></index></help>",
     true},
};

class HelpInstalled : public ::testing::TestWithParam<InstalledCase> {};

TEST_P(HelpInstalled, OnlyAReadableTableOfContentsCounts) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // a.html is written in every case, so a false result comes from contents.xml alone and never
    // from a missing page.
    WriteFiles(folder.path(), {{QStringLiteral("a.html"), QStringLiteral("<p>A</p>")}});
    // A null contents leaves the file out entirely, which is tested apart from an empty file.
    if (GetParam().contents != nullptr) {
        WriteFiles(folder.path(),
                   {{QStringLiteral("contents.xml"), QString::fromUtf8(GetParam().contents)}});
    }
    EXPECT_EQ(HelpWindow::IsInstalled(folder.path()), GetParam().installed);

    // The window opens either way; without its contents it says so instead of showing pages.
    HelpWindow window(folder.path());
    // ShowTopic is called whether or not the folder counts as installed. For an uninstalled folder
    // the topic must stay empty, and the browser must show the notice instead of the page.
    window.ShowTopic(QStringLiteral("a.html"));
    auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    ASSERT_NE(browser, nullptr);
    if (GetParam().installed) {
        EXPECT_EQ(window.CurrentTopic(), QStringLiteral("a.html"));
    } else {
        EXPECT_EQ(window.CurrentTopic(), QString());
        EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Help is not installed")));
        // When nothing is installed the Home action must be disabled as well.
        auto* home = window.findChild<QAction*>(QStringLiteral("helpHome"));
        ASSERT_NE(home, nullptr);
        EXPECT_FALSE(home->isEnabled());
    }
}

// The fourth argument names each generated test after the case's name field, for example
// Folders/HelpInstalled.Sound.
INSTANTIATE_TEST_SUITE_P(Folders, HelpInstalled, ::testing::ValuesIn(kInstalledCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two flags say which of the two candidate folders gets a contents.xml. found is the expected
// result, given relative to the bin folder.
struct FolderCase {
    const char* name;
    bool besideProgram; // <program>/Help holds the help
    bool shared;        // <program>/../share/tagdesk/Help holds it
    const char* found;  // relative to the program's folder
};

// When both folders hold help, the one beside the program wins. When neither does, FindFolder is
// expected to return the folder beside the program, not an empty string.
const FolderCase kFolderCases[] = {
    {"BesideTheProgram", true, false, "Help"},
    {"Installed", false, true, "../share/tagdesk/Help"},
    {"BothBesideFirst", true, true, "Help"},
    {"NeitherBesideNamed", false, false, "Help"},
};

class HelpFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(HelpFolder, BesideTheProgramBeforeTheSharedFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    // Both folders exist in every case, so the choice turns only on which one holds contents.xml,
    // not on whether the directory is there.
    ASSERT_TRUE(top.mkpath(QStringLiteral("bin/Help")));
    ASSERT_TRUE(top.mkpath(QStringLiteral("share/tagdesk/Help")));
    const QString contents =
        QStringLiteral("<help><contents><entry title=\"A\" topic=\"a.html\"/></contents></help>");
    if (GetParam().besideProgram) {
        WriteFiles(top.filePath(QStringLiteral("bin/Help")), {{"contents.xml", contents}});
    }
    if (GetParam().shared) {
        WriteFiles(top.filePath(QStringLiteral("share/tagdesk/Help")),
                   {{"contents.xml", contents}});
    }
    const QString program = top.filePath(QStringLiteral("bin"));
    // The expected path is cleaned so that ".." resolves: for the shared case, bin joined with
    // ../share/.../Help becomes <root>/share/.../Help, the form FindFolder must return.
    EXPECT_EQ(HelpWindow::FindFolder(program),
              QDir::cleanPath(QDir(program).filePath(QString::fromUtf8(GetParam().found))));
}

INSTANTIATE_TEST_SUITE_P(Layouts, HelpFolder, ::testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Copies the shipped help files into a temporary folder, so single pages can be deleted without
// touching the sources.
class Walkthrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        CopyFolder(SourceHelpFolder(), m_folder.path());
    }

    QTemporaryDir m_folder;
};

TEST_F(Walkthrough, ShippedHelpHasIt) {
    EXPECT_TRUE(HelpWindow::HasWalkthrough(m_folder.path()));
}

// Losing a single step page, here the second, is enough to make HasWalkthrough false.
TEST_F(Walkthrough, GoneWithOneOfItsSteps) {
    ASSERT_TRUE(
        QFile::remove(QDir(m_folder.path()).filePath(QStringLiteral("walkthrough-2.html"))));
    EXPECT_FALSE(HelpWindow::HasWalkthrough(m_folder.path()));
}

TEST_F(Walkthrough, GoneWithItsFirstPage) {
    ASSERT_TRUE(QFile::remove(QDir(m_folder.path()).filePath(QStringLiteral("walkthrough.html"))));
    EXPECT_FALSE(HelpWindow::HasWalkthrough(m_folder.path()));
}

// license.html is shipped but is not part of the tour, so removing it must leave the result true.
TEST_F(Walkthrough, PagesOutsideTheTourDoNotCount) {
    ASSERT_TRUE(QFile::remove(QDir(m_folder.path()).filePath(QStringLiteral("license.html"))));
    EXPECT_TRUE(HelpWindow::HasWalkthrough(m_folder.path()));
}

} // namespace
