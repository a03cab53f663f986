#include "../common/RunProgram.h"
#include "../common/TempDir.h"

#include "store/CLabelFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class Cli : public ::testing::Test {
protected:
    ProgramResult Run(std::vector<std::string> arguments) {
        return RunProgram(TAGDESK_CLI, arguments);
    }
    // Runs a command that must succeed and gives its JSON output.
    QJsonDocument Json(std::vector<std::string> arguments) {
        arguments.push_back("--json");
        const ProgramResult r = Run(arguments);
        EXPECT_EQ(r.exit, 0) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out));
    }
    std::string Add(std::vector<std::string> options) {
        options.insert(options.begin(), {"add", file});
        const ProgramResult r = Run(options);
        EXPECT_EQ(r.exit, 0) << r.err;
        return r.out.substr(0, r.out.find('\n'));
    }
    TempDir dir;
    std::string file = dir.File("Labels.lbl");
};

} // namespace

TEST_F(Cli, MakesListsAndChangesLabels) {
    ASSERT_EQ(Run({"create", file}).exit, 0);
    const std::string first = Add({"--spine", "QA\\n76.73", "--author1", "Brontë, Charlotte",
                                   "--title1", "Jane Eyre", "--copies", "2", "--edited"});
    const std::string second = Add({"--spine", "PS 3545", "--author1", "Wharton, Edith", "--title1",
                                    "The age of innocence", "--marked"});
    ASSERT_NE(first, second);

    EXPECT_EQ(Json({"stats", file}).object(),
              (QJsonObject{{"total", 2}, {"edited", 1}, {"marked", 1}, {"printed", 0}}));

    const QJsonArray rows = Json({"list", file, "--order", "spine"}).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject(), (QJsonObject{{"key", std::stoi(second)},
                                               {"spine", "PS 3545"},
                                               {"author1", "Wharton, Edith"},
                                               {"title1", "The age of innocence"},
                                               {"copies", "  1"},
                                               {"edit", "-"},
                                               {"print", "r"}}));
    EXPECT_EQ(rows[1].toObject()["spine"], "QA 76.73");
    EXPECT_EQ(rows[1].toObject()["author1"], "Brontë, Charlotte");

    const QJsonArray found = Json({"list", file, "--author", "bron"}).array();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject()["key"].toInt(), std::stoi(first));

    const QJsonObject shown = Json({"show", file, first}).object();
    EXPECT_EQ(shown["Spine"], "QA\r\n76.73");
    EXPECT_EQ(shown["Author1"], "Brontë, Charlotte");
    EXPECT_EQ(shown["copies"], 2);
    EXPECT_EQ(shown["editStatus"], 1);

    EXPECT_EQ(Run({"mark", file, first}).exit, 0);
    EXPECT_EQ(Run({"unmark", file, second}).exit, 0);
    EXPECT_EQ(Run({"set-copies", file, "999", first, second}).exit, 0);
    EXPECT_EQ(Json({"show", file, second}).object()["copies"], 999);
    EXPECT_EQ(Json({"stats", file}).object()["marked"], 1);
    EXPECT_EQ(Run({"delete", file, second}).exit, 0);
    EXPECT_EQ(Json({"stats", file}).object()["total"], 1);
}

TEST_F(Cli, ReportsBadInputAndFailures) {
    ASSERT_EQ(Run({"create", file}).exit, 0);
    WriteWholeFile(dir.File("notes.lbl"), "Shelf list\n");
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string err;
    };
    const Case cases[] = {
        {{"create", file}, 1, "Error - couldn't create label file"},
        {{"stats", dir.File("none.lbl")}, 1, "File not found."},
        {{"list", dir.File("notes.lbl")},
         1,
         "File is not a Labelwright file.\nLabel text files must be imported."},
        {{"add", file, "--copies", "0"}, 2, "Please enter a value in the range of 1 to 999."},
        {{"add", file, "--copies", "1000"}, 2, "Please enter a value in the range of 1 to 999."},
        {{"set-copies", file, "x", "1"}, 2, "Please enter a value in the range of 1 to 999."},
        {{"add", file, "--title1", "日本"}, 1, "(U+65E5) cannot be stored"},
        {{"list", file, "--order", "size"}, 2, "Unknown order"},
        {{"show", file, "abc"}, 2, "is not a label key"},
        {{"show", file}, 2, "Missing arguments."},
        {{"list", file, "--colour"}, 2, "Unknown option"},
        {{"frobnicate"}, 2, "Unknown command"},
        {{}, 2, "Usage: tagdesk-cli COMMAND"},
        {{"mark", file, "12345"}, 1, "Record \"12345\" has been deleted by another."},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Run(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST_F(Cli, LabelsOpenElsewhereAreNotChanged) {
    ASSERT_EQ(Run({"create", file}).exit, 0);
    const std::string key = Add({"--spine", "HELD"});
    CLabelFile holder;
    ASSERT_EQ(holder.Open(file), StoreResult::Success);
    std::unique_ptr<CLabelHandle> handle;
    ASSERT_EQ(holder.ReadLabel(std::stoi(key), handle, true), StoreResult::Success);

    const ProgramResult r = Run({"mark", file, key});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "Record \"HELD\" locked by another.\n");
    EXPECT_EQ(Json({"show", file, key}).object()["printStatus"], 0);
    // Reading is never blocked.
    EXPECT_EQ(Run({"list", file}).exit, 0);
}

TEST_F(Cli, HelpForEveryCommand) {
    for (const char* command : {"create", "stats", "add", "list", "show", "mark", "unmark",
                                "set-copies", "delete", "import", "export"}) {
        const ProgramResult r = Run({command, "--help"});
        EXPECT_EQ(r.exit, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("Usage: tagdesk-cli ") + command, 0), 0u) << r.out;
    }
    EXPECT_EQ(Run({"--help"}).exit, 0);
}

TEST_F(Cli, ImportsAndExportsLabelTextFiles) {
    const std::string data = std::string(TAGDESK_TEST_DATA) + "/labeltext/";
    ASSERT_EQ(Run({"create", file}).exit, 0);
    const ProgramResult imported = Run({"import", file, data + "sl4-two-labels/input.txt"});
    ASSERT_EQ(imported.exit, 0) << imported.err;
    EXPECT_EQ(imported.out, "Import successful.  2 labels imported.\n");
    const QJsonArray rows = Json({"list", file}).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()["edit"], "-"); // imported labels are not edited

    // What export writes, import reads back into the same texts.
    const std::string text = dir.File("export.txt");
    const ProgramResult exported = Run({"export", file, text, "--format", "SL4"});
    ASSERT_EQ(exported.exit, 0) << exported.err;
    EXPECT_EQ(exported.out, "2 labels written.\n");
    const std::string copy = dir.File("Copy.lbl");
    ASSERT_EQ(Run({"create", copy}).exit, 0);
    ASSERT_EQ(Run({"import", copy, text, "--format", "SL4"}).exit, 0);
    const QJsonArray copied = Json({"list", copy}).array();
    ASSERT_EQ(copied.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QJsonObject a =
            Json({"show", file, std::to_string(rows[i].toObject()["key"].toInt())}).object();
        QJsonObject b =
            Json({"show", copy, std::to_string(copied[i].toObject()["key"].toInt())}).object();
        a.remove("key");
        b.remove("key");
        EXPECT_EQ(a, b);
    }
}

TEST_F(Cli, ImportAndExportFailures) {
    const std::string data = std::string(TAGDESK_TEST_DATA) + "/labeltext/";
    ASSERT_EQ(Run({"create", file}).exit, 0);
    const std::string missing = dir.File("none.txt");
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        std::string err;
    };
    const Case cases[] = {
        {{"import", file, data + "empty-file/input.txt"},
         1,
         "File doesn't contain properly formatted labels."},
        {{"import", file, missing},
         1,
         "An error occurred with file:  " + missing + ".\nThe file could not be located."},
        {{"import", file, data + "sl4-two-labels/input.txt", "--format", "SL5"},
         2,
         "Unknown format \"SL5\"."},
        {{"export", file, dir.File("out.txt")}, 2, "--format is required."},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Run(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(Json({"stats", file}).object()["total"], 0);
}
