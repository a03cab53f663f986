// Files that carry our header but whose inside was changed by someone else, or damaged: an open
// refuses each of them as not ours, without a crash and without writing a byte to it.
#include "EngineFixture.h"

#include "recman/Status.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

using namespace recman;

namespace {

void RunSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

struct Change {
    const char* what;
    const char* sql;
};

const Change kChanges[] = {
    {"records table renamed", "ALTER TABLE records RENAME TO other"},
    {"key column renamed", "ALTER TABLE records RENAME COLUMN k1 TO x"},
    {"column added", "ALTER TABLE records ADD COLUMN extra BLOB"},
    {"key index dropped", "DROP INDEX records_k2"},
    {"records table replaced",
     "DROP TABLE records; CREATE TABLE records(pos INTEGER PRIMARY KEY, data BLOB)"},
    {"trigger added", "CREATE TRIGGER t AFTER INSERT ON records BEGIN DELETE FROM records; END"},
    {"view added", "CREATE VIEW v AS SELECT * FROM records"},
    {"foreign table added", "CREATE TABLE notes(x)"},
    {"header row gone", "DELETE FROM recman_file"},
    {"specification damaged", "UPDATE recman_file SET spec = x'0102'"},
    {"write-ahead log mode", "PRAGMA journal_mode=WAL"},
};

// A file of ours at `path` with rows 1 to `rows`.
void MakeFile(const std::string& path, int rows) {
    EngineFile f;
    ASSERT_EQ(f.Create(path), Status::Success);
    ASSERT_EQ(f.Open(path), Status::Success);
    for (int id = 1; id <= rows; ++id) {
        ASSERT_EQ(f.Insert({id, "n", 0, "", "note"}), Status::Success);
    }
}

} // namespace

TEST(HostileFiles, ChangedInsidesAreNotOursAndStayUntouched) {
    for (const Change& change : kChanges) {
        TempDir dir;
        const std::string path = dir.File("changed.dat");
        MakeFile(path, 1);
        RunSql(path, change.sql);
        const std::string before = ReadWholeFile(path);
        EngineFile f;
        EXPECT_EQ(f.Open(path), Status::NotAnEngineFile) << change.what;
        EXPECT_EQ(ReadWholeFile(path), before) << change.what;
    }
}

TEST(HostileFiles, ARecordShorterThanItsFixedPartIsDamageNotAnEmptyRecord) {
    TempDir dir;
    const std::string path = dir.File("short.dat");
    MakeFile(path, 2);
    RunSql(path, "UPDATE records SET data = x'0200' WHERE pos = 2");
    EngineFile f;
    ASSERT_EQ(f.Open(path), Status::Success);
    EXPECT_EQ(f.GetById(1), Status::Success);
    EXPECT_EQ(f.GetById(2), Status::IoError);
    // A batch read that meets it stops with the damage instead of answering zeros.
    ExtendedDescriptor all;
    all.SetLimits(0, 10);
    all.AddField(4, 0);
    std::vector<int32_t> ids;
    ASSERT_EQ(f.GetFirst(0), Status::Success);
    EXPECT_EQ(f.Extended(all, true, 0, ids), Status::IoError);
}
