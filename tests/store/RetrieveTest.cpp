#include "StoreFixture.h"

#include "recman/Engine.h"

using R = StoreResult;

namespace {

class Retrieval : public StoreTest {
protected:
    // Runs a retrieval and gives back the spines of the list (or of the opened label).
    std::vector<std::string> Find(const RetrievalCriteria& c, R expected = R::Success) {
        int32_t count = -1;
        std::vector<CLabelSummary> list;
        handle.reset();
        EXPECT_EQ(file.Retrieve(c, count, list, handle, true, notice), expected);
        std::vector<std::string> spines;
        for (const auto& s : list) {
            spines.push_back(s.Spine);
        }
        if (handle) {
            spines.push_back("opened:" + handle->Record().Spine);
        }
        lastCount = count;
        return spines;
    }
    using V = std::vector<std::string>;
    std::unique_ptr<CLabelHandle> handle;
    int32_t lastCount = 0;
    std::vector<std::pair<R, std::string>> notices;
    RetrievalNotice notice = [this](R r, const std::string& spine) {
        notices.emplace_back(r, spine);
    };
};

RetrievalCriteria BySpine(const std::string& spine) {
    RetrievalCriteria c;
    c.Spine = spine;
    c.Order = RetrievalOrder::Spine;
    return c;
}

} // namespace

TEST_F(Retrieval, EmptyFile) {
    EXPECT_EQ(Find({}), V{});
    EXPECT_EQ(lastCount, 0);
    EXPECT_FALSE(handle);
    LabelCounts counts{9, 9, 9, 9};
    ASSERT_EQ(file.CountLabels(counts), R::Success);
    EXPECT_EQ(counts.Total + counts.Edited + counts.Marked + counts.Printed, 0);
}

TEST_F(Retrieval, PrefixesIgnoreCase) {
    Add("SMITH");
    Add("ASMITH");
    Add("Smithson");
    Add("SM");
    EXPECT_EQ(Find(BySpine("smi")), (V{"SMITH", "Smithson"}));
    EXPECT_EQ(lastCount, 2);
    EXPECT_EQ(Find(BySpine("x")), V{});
    EXPECT_EQ(lastCount, 0);
}

TEST_F(Retrieval, AllThreeTextsMustMatch) {
    Add("QA 1", "Smith", "Alpha");
    Add("QA 2", "Smith", "Beta");
    Add("QA 3", "Jones", "Alpha");
    Add("QB 4", "Smith", "Alpha");
    RetrievalCriteria c;
    c.Spine = "qa";
    c.Author = "SMITH";
    c.Title = "al";
    EXPECT_EQ(Find(c), (V{"opened:QA 1"}));
    c.Title = "";
    EXPECT_EQ(Find(c), (V{"QA 1", "QA 2"}));
}

TEST_F(Retrieval, StateFlagsWithoutTexts) {
    Add("ne-nm", "", "", NotEdited, NotMarked);
    Add("e-m", "", "", Edited, Marked);
    Add("e-p", "", "", Edited, Printed);
    Add("x-nm", "", "", 5, NotMarked);
    struct Case {
        const char* what;
        RetrievalCriteria c;
        V spines;
    };
    auto flags = [](bool ne, bool e, bool nm, bool m, bool p) {
        RetrievalCriteria c;
        c.NotEdited = ne, c.Edited = e, c.NotMarked = nm, c.Marked = m, c.Printed = p;
        return c;
    };
    const Case cases[] = {
        {"none: all", flags(0, 0, 0, 0, 0), {"ne-nm", "e-m", "e-p", "x-nm"}},
        {"all five: all", flags(1, 1, 1, 1, 1), {"ne-nm", "e-m", "e-p", "x-nm"}},
        {"edited is any nonzero", flags(0, 1, 0, 0, 0), {"e-m", "e-p", "x-nm"}},
        {"not edited or marked", flags(1, 0, 0, 1, 0), {"ne-nm", "e-m"}},
        {"printed", flags(0, 0, 0, 0, 1), {"opened:e-p"}},
        {"not marked", flags(0, 0, 1, 0, 0), {"ne-nm", "x-nm"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.c), c.spines) << c.what;
    }
}

TEST_F(Retrieval, StateFlagsCheckedAfterATextMatch) {
    Add("S1", "", "", NotEdited, Printed);
    Add("S2", "", "", NotEdited, Marked);
    Add("S3", "", "", Edited, NotMarked);
    RetrievalCriteria c = BySpine("s");
    c.Edited = true;
    c.Printed = true;
    EXPECT_EQ(Find(c), (V{"S1", "S3"}));
    EXPECT_EQ(lastCount, 2);
    // One text match that fails the check: nothing, and nothing opened.
    c.Spine = "S2";
    EXPECT_EQ(Find(c), V{});
    EXPECT_EQ(lastCount, 0);
}

TEST_F(Retrieval, EveryOrder) {
    Add("B", "c", "a");
    Add("a", "B", "C");
    Add("C", "a", "b");
    struct Case {
        RetrievalOrder order;
        V spines;
    };
    const Case cases[] = {{RetrievalOrder::DateTimeAdded, {"B", "a", "C"}},
                          {RetrievalOrder::Spine, {"a", "B", "C"}},
                          {RetrievalOrder::Author1, {"C", "a", "B"}},
                          {RetrievalOrder::Title1, {"B", "C", "a"}},
                          {static_cast<RetrievalOrder>(9), {"B", "a", "C"}}};
    for (const auto& c : cases) {
        RetrievalCriteria criteria;
        criteria.Order = c.order;
        EXPECT_EQ(Find(criteria), c.spines) << static_cast<int>(c.order);
    }
}

TEST_F(Retrieval, SingleMatchIsOpenedAndLocked) {
    Add("ONLY", "", "");
    Add("OTHER", "", "");
    EXPECT_EQ(Find(BySpine("onl")), (V{"opened:ONLY"}));
    EXPECT_EQ(lastCount, 1);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->IsLocked());
    std::unique_ptr<CLabelHandle> held = std::move(handle);

    // Held by this program: reported, nothing opened.
    EXPECT_EQ(Find(BySpine("onl"), R::LockedByYou), V{});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(R::LockedByYou, std::string("ONLY")));

    // Held by another program.
    CLabelFile other;
    ASSERT_EQ(other.Open(path), R::Success);
    int32_t count = 0;
    std::vector<CLabelSummary> list;
    std::unique_ptr<CLabelHandle> otherHandle;
    std::vector<R> seen;
    EXPECT_EQ(other.Retrieve(BySpine("onl"), count, list, otherHandle, true,
                             [&](R r, const std::string&) { seen.push_back(r); }),
              R::LockedByAnother);
    EXPECT_EQ(seen, std::vector<R>{R::LockedByAnother});
    EXPECT_FALSE(otherHandle);
}

// Counts go on past 6553 labels, and a match followed by more than 6553 rejected labels comes
// back as a one-entry list (its answer ended on the reject limit, not at the end of the file).
TEST_F(Retrieval, LargeFiles) {
    ASSERT_EQ(file.Close(), R::Success);
    recman::SetDurableWrites(false);
    ASSERT_EQ(file.Open(path), R::Success);
    recman::SetDurableWrites(true);
    Add("FIRST", "", "", Edited, Marked);
    for (int i = 0; i < 6999; ++i) {
        Add("N" + std::to_string(i), "", "", i % 2 ? Edited : NotEdited,
            i % 3 == 0 ? Printed : NotMarked);
    }
    LabelCounts counts;
    ASSERT_EQ(file.CountLabels(counts), R::Success);
    EXPECT_EQ(counts.Total, 7000);
    EXPECT_EQ(counts.Edited, 3500);
    EXPECT_EQ(counts.Marked, 1);
    EXPECT_EQ(counts.Printed, 2333);
    ASSERT_EQ(file.Close(), R::Success);
    ASSERT_EQ(file.Open(path), R::Success);
    EXPECT_EQ(file.GetLabelCount(), 7000);

    RetrievalCriteria marked;
    marked.Marked = true;
    EXPECT_EQ(Find(marked), (V{"FIRST"}));
    EXPECT_EQ(lastCount, 1);
    EXPECT_FALSE(handle);
}
