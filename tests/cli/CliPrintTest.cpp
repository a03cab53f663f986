// tagdesk-cli print: labels into a label text file or a PDF, marking them printed, and its
// wrong uses.
#include "../common/RunProgram.h"
#include "../common/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

class CliPrint : public ::testing::Test {
protected:
    void SetUp() override {
        // Print settings of this test's own; no printer is needed for files.
        setenv("TAGDESK_REGISTRY", dir.File("registry").c_str(), 1);
        // Every test starts from a freshly created label file in its own temporary folder, with
        // the registry variable already set for this first run.
        ASSERT_EQ(Run({"create", file}).exit, 0);
    }
    // Unsetting it keeps this test's temporary path away from later tests.
    void TearDown() override { unsetenv("TAGDESK_REGISTRY"); }

    ProgramResult Run(std::vector<std::string> arguments) {
        return RunProgram(TAGDESK_CLI, arguments);
    }
    std::string Add(std::vector<std::string> options) {
        options.insert(options.begin(), {"add", file});
        const ProgramResult r = Run(options);
        EXPECT_EQ(r.exit, 0) << r.err;
        // Only the first line of add's output is returned; the bad-numbers test uses it as the
        // label's identifier in the error message.
        return r.out.substr(0, r.out.find('\n'));
    }
    // Each label's spine and print column, as list shows them.
    std::map<std::string, std::string> PrintColumn(const std::string& labelFile) {
        const ProgramResult r = Run({"list", labelFile, "--json"});
        std::map<std::string, std::string> states;
        // Rows are keyed by spine, so two labels with the same spine would keep only the last row.
        for (const auto& row : QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array()) {
            states[row.toObject()["spine"].toString().toStdString()] =
                row.toObject()["print"].toString().toStdString();
        }
        return states;
    }

    TempDir dir;
    std::string file = dir.File("Labels.lbl");
};

TEST_F(CliPrint, MarkedLabelsGoIntoATextFileThatImportsAgainAndBecomePrinted) {
    // The source's \\n passes a backslash-n to the program, and list shows the spine with a space,
    // as "QA 76.1".
    Add({"--spine", "QA\\n76.1", "--author1", "Author One", "--title1", "First title",
         "--marked", "--extra1", "v.", "--numbers1", "1-2"});
    Add({"--spine", "QB\\n2", "--author1", "Author Two", "--title1", "Second title", "--marked"});
    Add({"--spine", "QC\\n3", "--title1", "Not marked"});
    const std::string text = dir.File("printed.txt");
    const ProgramResult printed = Run({"print", file, "--text", text, "--format", "SL4"});
    EXPECT_EQ(printed.exit, 0) << printed.err;
    EXPECT_EQ(printed.out, "2 labels printed\n");
    // Both marked labels must show c after printing, while the unmarked one keeps -.
    EXPECT_EQ(PrintColumn(file),
              (std::map<std::string, std::string>{{"QA 76.1", "c"}, {"QB 2", "c"}, {"QC 3", "-"}}));

    // One block per printed set: the first label's two volumes, then the second label.
    const std::string again = dir.File("again.lbl");
    ASSERT_EQ(Run({"create", again}).exit, 0);
    // Reading the text back in the same SL4 format, the first label's extra "v." with numbers 1-2
    // becomes two volumes, so three labels come back.
    const ProgramResult imported = Run({"import", again, text, "--format", "SL4"});
    ASSERT_EQ(imported.exit, 0) << imported.err;
    const ProgramResult listed = Run({"list", again, "--json"});
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toObject()["spine"], "QA 76.1 v.1");
    EXPECT_EQ(rows[1].toObject()["spine"], "QA 76.1 v.2");
    EXPECT_EQ(rows[2].toObject()["spine"], "QB 2");
    EXPECT_EQ(rows[2].toObject()["author1"], "Author Two");
    EXPECT_EQ(rows[2].toObject()["title1"], "Second title");

    // Nothing is marked any more.
    EXPECT_EQ(Run({"print", file, "--text", text}).out, "0 labels printed\n");
}

TEST_F(CliPrint, ABadNumbersFieldNamesTheLabelAndTheOthersPrint) {
    // The numbers run backwards, from 3 to 1; this label must be named in the error while QE 2
    // still prints and the exit code is 1.
    const std::string bad = Add({"--spine", "QD 1", "--marked", "--extra1", "v.", "--numbers1", "3-1"});
    Add({"--spine", "QE 2", "--marked"});
    const ProgramResult r = Run({"print", file, "--text", dir.File("out.txt")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "1 label printed\n");
    EXPECT_NE(r.err.find("Label " + bad + " (\"QD 1\") was not printed"), std::string::npos) << r.err;
    // The unprinted label keeps r, the same value the next test shows for a marked label that was
    // left alone.
    EXPECT_EQ(PrintColumn(file),
              (std::map<std::string, std::string>{{"QD 1", "r"}, {"QE 2", "c"}}));
}

TEST_F(CliPrint, ASearchPrintsIntoAPdfAndKeepStatusLeavesTheLabels) {
    Add({"--spine", "QF 1", "--marked"});
    Add({"--spine", "PS 2"});
    const std::string pdf = dir.File("out.pdf");
    const ProgramResult r =
        Run({"print", file, "--spine", "ps", "--pdf", pdf, "--keep-status", "--continuous"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "1 label printed\n");
    QProcess text;
    // pdftotext writes the PDF's text to standard output when given "-", and waitForFinished(-1)
    // waits with no timeout.
    text.start("pdftotext", {QString::fromStdString(pdf), "-"});
    text.waitForFinished(-1);
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("PS 2"));
    EXPECT_FALSE(words.contains("QF 1"));
    EXPECT_EQ(PrintColumn(file),
              (std::map<std::string, std::string>{{"QF 1", "r"}, {"PS 2", "-"}}));
}

// Exit 2 is expected for arguments refused up front, and exit 1 for a file that cannot be written;
// every case must also write something to stderr.
TEST_F(CliPrint, WrongUses) {
    const struct {
        std::vector<std::string> arguments;
        int exit;
    } cases[] = {
        {{"--pdf", "out.txt"}, 2},
        {{"--text", "out.pdf"}, 2},
        {{"--text", "a.txt", "--pdf", "b.pdf"}, 2},
        {{"--format", "XL9", "--text", "a.txt"}, 2},
        {{"--sheet", "--continuous", "--text", "a.txt"}, 2},
        {{"--start", "3,1", "--text", "a.txt"}, 2}, // SL4 sheets have two columns
        {{"--start", "2", "--text", "a.txt"}, 2},
        {{"--order", "copies", "--text", "a.txt"}, 2},
        {{"--text", "/nonexistent-folder/a.txt"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"print", file};
        // Each case's options follow "print" and the test's label file.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult r = Run(arguments);
        EXPECT_EQ(r.exit, c.exit) << c.arguments.front() << ": " << r.err;
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(CliPrint, AddRefusesANumbersFieldALabelWindowWouldRefuse) {
    const ProgramResult r = Run({"add", file, "--spine", "QG", "--numbers1", "1a"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("Numbers field must contain only digits, hyphens, commas, quotes and "
                         "spaces."),
              std::string::npos);
    // The refused add must leave the file with no labels at all.
    EXPECT_EQ(PrintColumn(file).size(), 0u);
}

TEST_F(CliPrint, AlignmentLabelsFillASheet) {
    const std::string text = dir.File("align.txt");
    const ProgramResult r = Run({"print", file, "--alignment", "--text", text, "--format", "SP1"});
    ASSERT_EQ(r.exit, 0) << r.err;
    // Forty spine-only sets of nine pattern lines (importing forty labels would take forty
    // seconds, one label a second).
    const std::string content = ReadWholeFile(text);
    size_t blocks = 0;
    // Each search restarts at at + 1, so every start of an eight-X run is counted; a longer run of
    // X's would count more than once toward the expected 360.
    for (size_t at = content.find("XXXXXXXX"); at != std::string::npos;
         at = content.find("XXXXXXXX", at + 1)) {
        ++blocks;
    }
    EXPECT_EQ(blocks, 40u * 9u);
}

} // namespace
