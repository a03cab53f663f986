#include "../common/RunProgram.h"
#include "../common/TempDir.h"

#include "store/CLabelFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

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
        // Thai is in no set library text has (CJK is: EACC).
        {{"add", file, "--title1", "ไทย"}, 1, "(U+0E44) cannot be stored"},
        {{"list", file, "--order", "size"}, 2, "Unknown order"},
        {{"show", file, "abc"}, 2, "is not a label key"},
        {{"show", file}, 2, "Missing arguments."},
        {{"list", file, "--colour"}, 2, "Unknown option"},
        {{"frobnicate"}, 2, "Unknown command"},
        {{}, 2, "Usage: tagdesk-cli COMMAND"},
        {{"mark", file, "12345"}, 1, "There is no label with the key 12345."},
        {{"unmark", file, "12345"}, 1, "There is no label with the key 12345."},
        {{"set-copies", file, "3", "12345"}, 1, "There is no label with the key 12345."},
        {{"delete", file, "12345"}, 1, "There is no label with the key 12345."},
        {{"show", file, "12345"}, 1, "There is no label with the key 12345."},
        {{"stats", file, "extra"}, 2, "Unexpected argument \"extra\"."},
        {{"create", file, "extra"}, 2, "Unexpected argument \"extra\"."},
        {{"show", file, "1", "2"}, 2, "Unexpected argument \"2\"."},
        {{"check", file, "extra"}, 2, "Unexpected argument \"extra\"."},
        {{"mark", file, "x1"}, 2, "\"x1\" is not a label key."},
        {{"delete", file, "1", "2x"}, 2, "\"2x\" is not a label key."},
        {{"add", file, "--spine", "QA\tB"}, 1, "control character U+0009 cannot be stored"},
        {{"add", file, "--title1", "Bell\x07"}, 1, "control character U+0007 cannot be stored"},
        {{"add", file, "--title1", std::string(1500, 'T')},
         1,
         "The label is 1608 bytes long; a label may be at most 1500 bytes."},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Run(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(Json({"stats", file}).object()["total"], 0); // none of them added a label
}

TEST_F(Cli, KeysAreAllReadBeforeAnyLabelChanges) {
    ASSERT_EQ(Run({"create", file}).exit, 0);
    const std::string key = Add({"--spine", "KEEP"});
    EXPECT_EQ(Run({"delete", file, key, "oops"}).exit, 2);
    EXPECT_EQ(Json({"stats", file}).object()["total"], 1);
    // A key given twice: deleted once, then reported as not there.
    const ProgramResult twice = Run({"delete", file, key, key});
    EXPECT_EQ(twice.exit, 1);
    EXPECT_EQ(twice.err, "There is no label with the key " + key + ".\n");
    EXPECT_EQ(Json({"stats", file}).object()["total"], 0);
    // Line breaks, typed or given as they are, are no control characters.
    const std::string broken = Add({"--spine", "QA\\n76", "--title1", "Two\nlines"});
    EXPECT_EQ(Json({"show", file, broken}).object()["Title1"], "Two\r\nlines");
    EXPECT_EQ(Json({"show", file, broken}).object()["Spine"], "QA\r\n76");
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
    // A spine of several lines is named on one, as the list shows it.
    const std::string lines = Add({"--spine", "QA\\n76.73\\nC153"});
    ASSERT_EQ(holder.ReadLabel(std::stoi(lines), handle, true), StoreResult::Success);
    EXPECT_EQ(Run({"unmark", file, lines}).err, "Record \"QA 76.73 C153\" locked by another.\n");
    EXPECT_EQ(Json({"show", file, key}).object()["printStatus"], 0);
    // Reading is never blocked.
    EXPECT_EQ(Run({"list", file}).exit, 0);
}

TEST_F(Cli, HelpForEveryCommand) {
    for (const char* command : {"create", "stats", "add", "list", "show", "mark", "unmark",
                                "set-copies", "delete", "import", "export", "check"}) {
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

namespace {

void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// What SQLite itself says of a file: true when its integrity check finds it sound.
bool SqliteCallsSound(const std::string& path) {
    sqlite3* db = nullptr;
    bool sound = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            sound = first && std::string(first) == "ok" && sqlite3_step(check) == SQLITE_DONE;
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return sound;
}

} // namespace

TEST_F(Cli, CheckFindsWhatIsWrongInsideALabelFile) {
    ASSERT_EQ(Run({"create", file}).exit, 0);
    for (int i = 0; i < 30; ++i) {
        Add({"--spine", "QA " + std::to_string(i), "--title1", "Title " + std::to_string(i)});
    }
    const ProgramResult sound = Run({"check", file});
    EXPECT_EQ(sound.exit, 0) << sound.out << sound.err;
    EXPECT_EQ(sound.out, "The label file is sound: 30 labels.\n");
    const std::string pristine = ReadWholeFile(file);

    struct Case {
        const char* what;
        const char* sql;
        const char* finding;
    } const cases[] = {
        {"sort text changed",
         "UPDATE records SET data = substr(data, 1, 4) || x'5A' || "
         "substr(data, 6) WHERE pos = 3",
         "has sort texts that do not match its texts"},
        {"a text cut off",
         "UPDATE records SET data = substr(data, 1, length(data) - 1) "
         "WHERE pos = 4",
         "does not hold its eleven texts"},
        {"key beside the record changed", "UPDATE records SET k1 = x'00' WHERE pos = 5",
         "key 1 does not match the record"},
        {"record shorter than its fixed part", "UPDATE records SET data = x'0102' WHERE pos = 6",
         "is shorter than its fixed part"},
        {"print status out of range",
         "UPDATE records SET data = substr(data, 1, 89) || x'07000000' || substr(data, 94), "
         "k5 = x'80000007' WHERE pos = 7",
         "has the print status 7"},
    };
    for (const Case& c : cases) {
        WriteWholeFile(file, pristine);
        RunSql(file, c.sql);
        const ProgramResult r = Run({"check", file});
        EXPECT_EQ(r.exit, 1) << c.what;
        EXPECT_NE(r.out.find(c.finding), std::string::npos) << c.what << ": " << r.out;
    }

    // Bytes flipped anywhere: whatever SQLite calls damaged, check calls damaged too.
    std::mt19937 rng(5);
    int damaged = 0;
    for (int round = 0; round < 40; ++round) {
        std::string bytes = pristine;
        for (int flips = 0; flips < 3; ++flips) {
            bytes[100 + rng() % (bytes.size() - 100)] ^= static_cast<char>(1 << (rng() % 8));
        }
        WriteWholeFile(file, bytes);
        if (SqliteCallsSound(file)) {
            continue;
        }
        ++damaged;
        EXPECT_EQ(Run({"check", file}).exit, 1) << "round " << round;
    }
    EXPECT_GT(damaged, 5);
}
