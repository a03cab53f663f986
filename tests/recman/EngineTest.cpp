/*
 * Exercises the record engine through its call interface on files of the fixture's four-key
 * layout. It covers inserts and keyed reads, refused writes and their statuses, positioning rules,
 * foreign or damaged files, removal, record locks between handles, and closing. Each Engine test
 * gets a new temporary directory in which SetUp creates and opens rows.dat, so it starts from an
 * empty file held open by `file`. Tests needing a second handle open the same path through another
 * EngineFile.
 */
#include "EngineFixture.h"

#include "recman/Status.h"

#include <gtest/gtest.h>

#include <random>
#include <sqlite3.h>

using namespace recman;

namespace {

// Members are built in declaration order, so dir must come before path, whose initializer calls
// dir.File.
class Engine : public ::testing::Test {
protected:
    // An ASSERT failure here ends the test before its body runs.
    void SetUp() override {
        ASSERT_EQ(file.Create(path), Status::Success);
        ASSERT_EQ(file.Open(path), Status::Success);
    }
    TempDir dir;
    std::string path = dir.File("rows.dat");
    EngineFile file;
};

} // namespace

// Two rows with different orders on each key, so GetFirst on keys 1 and 2 shows which ordering
// each key uses.
TEST_F(Engine, InsertedRecordsComeBackByEveryKey) {
    ASSERT_EQ(file.Insert({1, "Smith", 3, "c1", "first"}), Status::Success);
    ASSERT_EQ(file.Insert({2, "adams", 1, "c2", "second"}), Status::Success);

    ASSERT_EQ(file.GetById(1), Status::Success);
    EXPECT_EQ(file.Data(), (Row{1, "Smith", 3, "c1", "first"}.Bytes()));
    // The key value comes back in the key buffer.
    EXPECT_EQ(Row::IdOf(file.KeyBuffer()), 1);

    // Case-insensitive string key: "SMITH" finds "Smith".
    ASSERT_EQ(file.GetEqual(1, std::string("SMITH\0\0\0", 8)), Status::Success);
    EXPECT_EQ(file.CurrentId(), 1);
    ASSERT_EQ(file.GetFirst(1), Status::Success);
    EXPECT_EQ(file.CurrentId(), 2); // "adams" before "Smith", ignoring case
    ASSERT_EQ(file.GetFirst(2), Status::Success);
    EXPECT_EQ(file.CurrentId(), 2); // group 1 before group 3

    // An id that was never inserted gives KeyNotFound rather than an empty record.
    EXPECT_EQ(file.GetById(99), Status::KeyNotFound);
}

// Key 0 is unique and lacks the Modifiable flag in TestSpec, so a repeated id is refused on insert
// and a changed id is refused on update. Other fields and a longer variable part may change.
TEST_F(Engine, StatusesOfRefusedWrites) {
    ASSERT_EQ(file.Insert({1, "a", 0, "", ""}), Status::Success);
    EXPECT_EQ(file.Insert({1, "b", 0, "", ""}), Status::DuplicateKey);

    ASSERT_EQ(file.GetById(1), Status::Success);
    EXPECT_EQ(file.Update({2, "a", 0, "", ""}), Status::KeyNotModifiable);
    EXPECT_EQ(file.Update({1, "renamed", 5, "", "longer note"}), Status::Success);
    ASSERT_EQ(file.GetById(1), Status::Success);
    EXPECT_EQ(file.Data(), (Row{1, "renamed", 5, "", "longer note"}.Bytes()));

    // A record shorter than the fixed part.
    EXPECT_EQ(file.InsertBytes(std::vector<uint8_t>(10, 0)), Status::DataBufferTooShort);
}

// A newly opened handle has no current record, and neither does a handle whose current record was
// just deleted.
TEST_F(Engine, UpdateAndDeleteNeedACurrentRecord) {
    EngineFile fresh;
    ASSERT_EQ(fresh.Open(path), Status::Success);
    EXPECT_EQ(fresh.Update({1, "a", 0, "", ""}), Status::InvalidPositioning);
    EXPECT_EQ(fresh.Delete(), Status::InvalidPositioning);

    ASSERT_EQ(file.Insert({1, "a", 0, "", ""}), Status::Success);
    ASSERT_EQ(file.GetById(1), Status::Success);
    ASSERT_EQ(file.Delete(), Status::Success);
    EXPECT_EQ(file.Delete(), Status::InvalidPositioning);
    EXPECT_EQ(file.GetById(1), Status::KeyNotFound);
    uint32_t position = 0;
    EXPECT_EQ(file.Position(position), Status::InvalidPositioning);
}

// The stored record is 22 fixed bytes plus a 200-byte note, which will not fit the 50-byte buffer.
// The key buffer carries id 1 in its first byte.
TEST_F(Engine, ShortDataBufferIsRefused) {
    ASSERT_EQ(file.Insert({1, "a", 0, "", std::string(200, 'x')}), Status::Success);
    std::vector<uint8_t> data(50);
    uint16_t length = 50;
    uint8_t key[255] = {1};
    PositionBlock block;
    std::string name = path;
    name.resize(255, '\0');
    ASSERT_EQ(Call(Op::Open, block, nullptr, nullptr, name.data(), 255, 0), Status::Success);
    EXPECT_EQ(Call(Op::GetEqual, block, data.data(), &length, key, 255, 0),
              Status::DataBufferTooShort);
}

// Create reports FileAlreadyExists and keeps the existing record, and afterwards the directory
// holds only rows.dat.
TEST_F(Engine, CreateNeverReplacesAnExistingFile) {
    ASSERT_EQ(file.Insert({1, "keep", 0, "", ""}), Status::Success);
    EngineFile again;
    EXPECT_EQ(again.Create(path), Status::FileAlreadyExists);
    ASSERT_EQ(again.Open(path), Status::Success);
    EXPECT_EQ(again.GetById(1), Status::Success);
    // Nothing is left beside it: no temporary files, no lock file.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Each file that is not an engine file must be refused with NotAnEngineFile and stay byte for byte
// as it was. A missing path gives FileNotFound, and a directory gives NotAnEngineFile.
TEST(EngineFiles, OpenReportsMissingAndForeignFilesAndLeavesThemAlone) {
    TempDir dir;
    // A foreign SQLite database.
    const std::string foreign = dir.File("other.db");
    sqlite3* db = nullptr;
    sqlite3_open(foreign.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // A file of ours on the disk, cut short.
    const std::string cut = dir.File("cut.dat");
    // A real engine file cut to its first 1500 bytes must be refused like a foreign one.
    ASSERT_EQ(DefaultBackend().Create(cut, TestSpec(), false), Status::Success);
    std::string bytes = ReadWholeFile(cut);
    WriteWholeFile(cut, bytes.substr(0, 1500));

    // A fixed seed gives the same random bytes on every run.
    std::mt19937 rng(3);
    std::string random(5000, '\0');
    for (auto& c : random) {
        c = static_cast<char>(rng());
    }
    WriteWholeFile(dir.File("text.lbl"), "Dear reader,\nthis is text.\n");
    WriteWholeFile(dir.File("empty.lbl"), "");
    WriteWholeFile(dir.File("random.lbl"), random);
    // The header text with its terminating zero byte, 16 bytes and nothing more.
    WriteWholeFile(dir.File("header-only.lbl"), std::string("SQLite format 3\0", 16));

    const std::string files[] = {"text.lbl",        "empty.lbl", "random.lbl",
                                 "header-only.lbl", "other.db",  "cut.dat"};
    for (const auto& name : files) {
        const std::string before = ReadWholeFile(dir.File(name));
        EngineFile f;
        EXPECT_EQ(f.Open(dir.File(name)), Status::NotAnEngineFile) << name;
        EXPECT_EQ(ReadWholeFile(dir.File(name)), before) << name;
    }
    EngineFile f;
    EXPECT_EQ(f.Open(dir.File("missing.lbl")), Status::FileNotFound);
    EXPECT_EQ(f.Open(dir.Path()), Status::NotAnEngineFile);
}

// The inner block ends f's scope before removal. The second RemoveFile returns false because
// nothing is left to remove.
TEST(EngineFiles, RemoveTakesTheFilesBesideItToo) {
    TempDir dir;
    const std::string path = dir.File("gone.dat");
    {
        EngineFile f;
        ASSERT_EQ(f.Create(path), Status::Success);
        ASSERT_EQ(f.Open(path), Status::Success);
        ASSERT_EQ(f.Insert({1, "a", 0, "", ""}), Status::Success);
    }
    EXPECT_TRUE(RemoveFile(path));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_FALSE(RemoveFile(path));
}

// Two handles on one file: `file` takes locks, and `other` tries to read, lock, change and unlock
// the same records.
TEST_F(Engine, LocksKeepOtherOpenFilesFromChangingButNotFromReading) {
    ASSERT_EQ(file.Insert({1, "a", 0, "", ""}), Status::Success);
    ASSERT_EQ(file.Insert({2, "b", 0, "", ""}), Status::Success);
    EngineFile other;
    ASSERT_EQ(other.Open(path), Status::Success);

    ASSERT_EQ(file.GetById(1, true), Status::Success);
    ASSERT_EQ(file.GetById(2, true), Status::Success); // several locks at once
    uint32_t position1 = 0, position2 = 0;
    // Unlocked reads make each record current so that its position can be taken for the later
    // Unlock calls.
    ASSERT_EQ(file.GetById(1), Status::Success);
    ASSERT_EQ(file.Position(position1), Status::Success);
    ASSERT_EQ(file.GetById(2), Status::Success);
    ASSERT_EQ(file.Position(position2), Status::Success);

    EXPECT_EQ(other.GetById(1, true), Status::RecordInUse);
    EXPECT_EQ(other.GetById(1), Status::Success); // reading without a lock is always fine
    EXPECT_EQ(other.Update({1, "changed", 0, "", ""}), Status::RecordInUse);
    EXPECT_EQ(other.Delete(), Status::RecordInUse);
    // Only the handle that took a lock may release it.
    EXPECT_EQ(other.Unlock(position1), Status::LockError); // not its lock

    // The holder itself may change what it holds.
    ASSERT_EQ(file.GetById(1), Status::Success);
    EXPECT_EQ(file.Update({1, "mine", 0, "", ""}), Status::Success);

    // Once released, record 1 can be locked by `other`, and then `file` is refused in its turn.
    ASSERT_EQ(file.Unlock(position1), Status::Success);
    EXPECT_EQ(other.GetById(1, true), Status::Success);
    EXPECT_EQ(file.GetById(1, true), Status::RecordInUse);

    // Deleting releases the lock; closing releases all.
    ASSERT_EQ(file.GetById(2), Status::Success);
    ASSERT_EQ(file.Close(), Status::Success);
    EXPECT_EQ(other.GetById(2, true), Status::Success);
    ASSERT_EQ(other.Delete(), Status::Success);
    EngineFile third;
    ASSERT_EQ(third.Open(path), Status::Success);
    // Record 1 is still held by `other`, so a third handle cannot lock it.
    EXPECT_EQ(third.GetById(1, true), Status::RecordInUse);
}

// After Close, every call on the same handle gives FileNotOpen, including a second Close.
TEST_F(Engine, OperationsOnAClosedBlockReportFileNotOpen) {
    ASSERT_EQ(file.Close(), Status::Success);
    EXPECT_EQ(file.Close(), Status::FileNotOpen);
    EXPECT_EQ(file.GetFirst(0), Status::FileNotOpen);
    EXPECT_EQ(file.Insert({1, "a", 0, "", ""}), Status::FileNotOpen);
}

// Stop is called on a block that was never opened, yet it closes both open handles.
TEST_F(Engine, StopClosesEveryOpenFile) {
    EngineFile other;
    ASSERT_EQ(other.Open(path), Status::Success);
    PositionBlock block;
    ASSERT_EQ(Call(Op::Stop, block, nullptr, nullptr, nullptr, 0, 0), Status::Success);
    EXPECT_EQ(file.GetFirst(0), Status::FileNotOpen);
    EXPECT_EQ(other.GetFirst(0), Status::FileNotOpen);
}
