#include "StoreFixture.h"

#include "recman/Engine.h"
#include "store/StoredLabel.h"

#include <cstdlib>

using R = StoreResult;

TEST(LabelFileOpen, ResultsOfOpenAndCreate) {
    TempDir dir;
    CLabelFile file;
    EXPECT_EQ(file.Open(dir.File("missing.lbl")), R::FileNotFound);
    EXPECT_EQ(file.Open(""), R::BadPath);
    EXPECT_FALSE(file.IsOpen());

    WriteWholeFile(dir.File("notes.lbl"), "Shelf list\r\nQA 76\r\n");
    EXPECT_EQ(file.Open(dir.File("notes.lbl")), R::NotALabelFile);
    // Create never replaces what is there.
    EXPECT_EQ(file.Create(dir.File("notes.lbl")), R::Refused);
    EXPECT_EQ(ReadWholeFile(dir.File("notes.lbl")), "Shelf list\r\nQA 76\r\n");

    ASSERT_EQ(file.Create(dir.File("sub/../new.lbl")), R::Success);
    EXPECT_EQ(file.GetPath(), dir.File("new.lbl")); // a full, normalised path
    EXPECT_EQ(file.Open(dir.File("new.lbl")), R::AlreadyOpen);
    EXPECT_EQ(file.Create(dir.File("other.lbl")), R::AlreadyOpen);
    EXPECT_EQ(file.Close(), R::Success);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Open(dir.File("new.lbl")), R::Success);
}

TEST_F(StoreTest, InsertReadUpdateDelete) {
    LabelRecord label("QA\r\n76", "H1", "Smith", "Title", "", "", "", 2, "", "", "", "", Edited,
                      NotMarked);
    std::unique_ptr<CLabelHandle> handle;
    ASSERT_EQ(file.InsertLabel(label, handle), R::Success);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->IsLocked());
    EXPECT_EQ(handle->Key(), 1700000000);
    EXPECT_EQ(file.GetLabelCount(), 1);

    handle->Record().Title1 = "New title";
    handle->Record().PrintStatus = Marked;
    ASSERT_EQ(handle->Update(), 0);
    const int32_t key = handle->Key();
    handle.reset(); // releases the lock

    std::unique_ptr<CLabelHandle> read;
    ASSERT_EQ(file.ReadLabel(key, read, true), R::Success);
    EXPECT_EQ(read->Record().Title1, "New title");
    EXPECT_EQ(read->Record().PrintStatus, Marked);
    EXPECT_EQ(read->Record().Spine, "QA\r\n76");
    // The keys that changed were written with it, and only those: every key agrees with its
    // label, and searches on them find it.
    std::vector<std::string> problems;
    ASSERT_EQ(file.CheckFile(problems), R::Success);
    EXPECT_TRUE(problems.empty()) << problems.front();
    RetrievalCriteria byTitle;
    byTitle.Title = "new";
    int32_t count = 0;
    std::vector<CLabelSummary> list;
    std::unique_ptr<CLabelHandle> found;
    ASSERT_EQ(file.Retrieve(byTitle, count, list, found, false), R::Success);
    EXPECT_EQ(count, 1);
    LabelCounts counts;
    ASSERT_EQ(file.CountLabels(counts), R::Success);
    EXPECT_EQ(counts.Marked, 1);

    // Held by this program: a second locking read is refused without touching the file.
    std::unique_ptr<CLabelHandle> again;
    EXPECT_EQ(file.ReadLabel(key, again, true), R::LockedByYou);
    EXPECT_FALSE(again);
    EXPECT_EQ(file.ReadLabel(key, again, false), R::Success);

    ASSERT_EQ(read->Delete(), 0);
    EXPECT_FALSE(read->IsLocked());
    EXPECT_FALSE(file.IsLocked(key));
    EXPECT_EQ(file.GetLabelCount(), 0);
    EXPECT_EQ(file.ReadLabel(key, again, true), R::DeletedByAnother);
}

TEST_F(StoreTest, UnlockAndTheLockList) {
    const int32_t key = Add("A");
    std::unique_ptr<CLabelHandle> handle;
    ASSERT_EQ(file.ReadLabel(key, handle, true), R::Success);
    EXPECT_TRUE(file.IsLocked(key));
    ASSERT_EQ(handle->Unlock(), 0);
    EXPECT_FALSE(file.IsLocked(key));
    std::unique_ptr<CLabelHandle> second;
    EXPECT_EQ(file.ReadLabel(key, second, true), R::Success);
}

TEST_F(StoreTest, TwoLabelsInOneSecondCollide) {
    Clock::SetCurrent(nullptr);
    struct Fixed : Clock {
        int64_t NowSeconds() const override { return 1800000000; }
    } fixed;
    Clock::SetCurrent(&fixed);
    std::unique_ptr<CLabelHandle> first, second;
    ASSERT_EQ(file.InsertLabel(LabelRecord(), first), R::Success);
    EXPECT_EQ(file.InsertLabel(LabelRecord(), second), R::Refused);
    EXPECT_EQ(file.GetLabelCount(), 1);
    Clock::SetCurrent(&clock);
}

TEST_F(StoreTest, RecordLengthLimit) {
    // 97 bytes of fixed part, 11 zero bytes, and the texts.
    LabelRecord fits;
    fits.Title2 = std::string(1500 - 97 - 11, 'x');
    LabelRecord tooLong = fits;
    tooLong.Title2 += 'x';
    std::unique_ptr<CLabelHandle> handle;
    EXPECT_EQ(file.InsertLabel(tooLong, handle), R::RecordTooLong);
    EXPECT_FALSE(handle);
    EXPECT_EQ(file.GetLabelCount(), 0);
    ASSERT_EQ(file.InsertLabel(fits, handle), R::Success);

    // An update that would grow past the limit writes nothing.
    handle->Record() = tooLong;
    EXPECT_EQ(handle->Update(), 1);
    std::unique_ptr<CLabelHandle> read;
    ASSERT_EQ(file.ReadLabel(handle->Key(), read, false), R::Success);
    EXPECT_EQ(read->Record(), fits);
}

TEST_F(StoreTest, CountsAreTakenOnOpen) {
    Add("A", "", "", Edited, Marked);
    Add("B", "", "", Edited, Printed);
    Add("C", "", "", 7, Printed); // any nonzero edit status reads as edited, but counts apart
    Add("D");
    LabelCounts counts;
    ASSERT_EQ(file.CountLabels(counts), R::Success);
    EXPECT_EQ(counts.Total, 4);
    EXPECT_EQ(counts.Edited, 2);
    EXPECT_EQ(counts.Marked, 1);
    EXPECT_EQ(counts.Printed, 2);

    ASSERT_EQ(file.Close(), R::Success);
    ASSERT_EQ(file.Open(path), R::Success);
    EXPECT_EQ(file.GetLabelCount(), 4);
}

TEST_F(StoreTest, DeleteFileRemovesEverything) {
    Add("A");
    ASSERT_EQ(file.DeleteFile(), R::Success);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(StoreTest, HandlesDestroyedLastStillReleaseTheirLocks) {
    const int32_t key = Add("A");
    std::unique_ptr<CLabelHandle> handle;
    ASSERT_EQ(file.ReadLabel(key, handle, true), R::Success);
    CLabelFile other;
    ASSERT_EQ(other.Open(path), R::Success);
    std::unique_ptr<CLabelHandle> blocked;
    EXPECT_EQ(other.ReadLabel(key, blocked, true), R::LockedByAnother);
    EXPECT_FALSE(blocked);
    handle.reset();
    EXPECT_EQ(other.ReadLabel(key, blocked, true), R::Success);
}

TEST_F(StoreTest, HandleOutlivingItsFileIsForgottenWhenDestroyed) {
    const int32_t key = Add("A");
    auto handle = std::make_unique<std::unique_ptr<CLabelHandle>>();
    ASSERT_EQ(file.ReadLabel(key, *handle, true), R::Success);
    ASSERT_EQ(file.Close(), R::Success); // releases the record lock in the engine
    handle.reset();                      // cannot unlock any more, but must leave the list
    ASSERT_EQ(file.Open(path), R::Success);
    std::unique_ptr<CLabelHandle> again;
    EXPECT_EQ(file.ReadLabel(key, again, true), R::Success);
}

TEST_F(StoreTest, FullDiskKeepsWhatWasWritten) {
    if (std::getenv("TAGDESK_TEST_SERVER_FILES")) {
        GTEST_SKIP() << "A server label file fills the server's disk, not this one.";
    }
    ASSERT_EQ(file.Close(), R::Success);
    const auto pages = std::filesystem::file_size(path) / 4096;
    recman::SetPageLimit(static_cast<unsigned>(pages + 2));
    ASSERT_EQ(file.Open(path), R::Success);
    recman::SetPageLimit(0);
    LabelRecord label;
    label.Title2 = std::string(1000, 't');
    std::vector<int32_t> stored;
    R result = R::Success;
    while (result == R::Success && stored.size() < 100) {
        std::unique_ptr<CLabelHandle> handle;
        result = file.InsertLabel(label, handle);
        if (result == R::Success) {
            stored.push_back(handle->Key());
        } else {
            EXPECT_FALSE(handle); // nothing was written
        }
    }
    EXPECT_EQ(result, R::DiskFull);
    ASSERT_FALSE(stored.empty());
    // Growing labels on the full disk: an update that finds no room says so and changes nothing.
    std::vector<int32_t> unchanged;
    for (const int32_t key : stored) {
        std::unique_ptr<CLabelHandle> handle;
        ASSERT_EQ(file.ReadLabel(key, handle, true), R::Success);
        handle->Record().Title1 = std::string(380, 'g');
        const int updated = handle->Update();
        EXPECT_TRUE(updated == 0 || updated == static_cast<int>(R::DiskFull)) << updated;
        if (updated != 0) {
            unchanged.push_back(key);
        }
    }
    EXPECT_FALSE(unchanged.empty());
    for (const int32_t key : unchanged) {
        std::unique_ptr<CLabelHandle> handle;
        ASSERT_EQ(file.ReadLabel(key, handle, false), R::Success);
        EXPECT_EQ(handle->Record().Title1, "");
    }
    ASSERT_EQ(file.Close(), R::Success);
    ASSERT_EQ(file.Open(path), R::Success);
    EXPECT_EQ(file.GetLabelCount(), static_cast<int32_t>(stored.size()));
    std::unique_ptr<CLabelHandle> handle;
    EXPECT_EQ(file.InsertLabel(label, handle), R::Success);
}
