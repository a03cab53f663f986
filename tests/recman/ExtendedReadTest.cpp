#include "EngineFixture.h"

#include "recman/SqliteRecordFile.h"
#include "recman/Status.h"

#include <gtest/gtest.h>

#include <random>

using namespace recman;
using D = ExtendedDescriptor;

namespace {

// Ten rows, ids 1..10, in groups 0,0,0,0,1,2,0,0,1,2.
class ExtendedRead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(file.Create(path), Status::Success);
        ASSERT_EQ(file.Open(path), Status::Success);
        const int16_t groups[] = {0, 0, 0, 0, 1, 2, 0, 0, 1, 2};
        const char* names[] = {"ann", "Bob", "carl", "Dora", "eve",
                               "Fay", "gus", "Hal",  "ivy",  "Jon"};
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(file.Insert({i + 1, names[i], groups[i], "", ""}), Status::Success);
        }
    }
    static D Descriptor(uint16_t rejectLimit, uint16_t recordLimit) {
        D d;
        d.SetLimits(rejectLimit, recordLimit);
        d.AddField(4, 0);
        return d;
    }
    TempDir dir;
    std::string path = dir.File("rows.dat");
    EngineFile file;
    std::vector<int32_t> ids;
};

} // namespace

TEST_F(ExtendedRead, RecordLimitThenEndOfFile) {
    ASSERT_EQ(file.GetFirst(0), Status::Success);
    const D d = Descriptor(100, 4);
    EXPECT_EQ(file.Extended(d, true, 0, ids), Status::Success);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4})); // "UC" starts with the current record
    EXPECT_EQ(file.Extended(d, false, 0, ids), Status::Success);
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 6, 7, 8})); // "EG" goes on after the last one
    EXPECT_EQ(file.Extended(d, false, 0, ids), Status::EndOfFile);
    EXPECT_EQ(ids, (std::vector<int32_t>{9, 10}));
    EXPECT_EQ(file.Extended(d, false, 0, ids), Status::EndOfFile);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ExtendedRead, RejectLimitEndsACallAndTheNextGoesOn) {
    ASSERT_EQ(file.GetFirst(0), Status::Success);
    D d = Descriptor(2, 10);
    d.AddTerm(D::IntegerType, 12, D::Equal, D::Last, Int16Bytes(1));
    std::vector<std::pair<int, std::vector<int32_t>>> calls;
    for (bool first = true;; first = false) {
        const int status = file.Extended(d, first, 0, ids);
        calls.emplace_back(status, ids);
        if (status != Status::RejectCountReached) {
            break;
        }
    }
    const std::vector<std::pair<int, std::vector<int32_t>>> expected = {
        {60, {}}, {60, {}}, {60, {5}}, {60, {9}}, {9, {}}};
    EXPECT_EQ(calls, expected);
}

TEST_F(ExtendedRead, ComparisonsAndConnectors) {
    struct Term {
        uint16_t offset;
        uint8_t type;
        uint8_t comparison;
        D::Connector connector;
        std::string value;
    };
    struct Case {
        const char* what;
        std::vector<Term> terms;
        std::vector<int32_t> ids;
    };
    const uint8_t ci = D::CaseInsensitive, str = 0, zs = D::ZStringType, num = D::IntegerType;
    const Case cases[] = {
        {"equal, case-sensitive", {{4, str, D::Equal, D::Last, Name8("bob")}}, {}},
        {"equal, any case", {{4, str, D::Equal | ci, D::Last, Name8("bob")}}, {2}},
        {"greater", {{12, num, D::Greater, D::Last, Int16Bytes(1)}}, {6, 10}},
        {"less", {{12, num, D::Less, D::Last, Int16Bytes(1)}}, {1, 2, 3, 4, 7, 8}},
        {"not equal", {{12, num, D::NotEqual, D::Last, Int16Bytes(0)}}, {5, 6, 9, 10}},
        {"at least", {{4, zs, D::GreaterOrEqual | ci, D::Last, Name8("H")}}, {8, 9, 10}},
        {"at most", {{4, zs, D::LessOrEqual | ci, D::Last, Name8("BOB")}}, {1, 2}},
        // Left to right without precedence: (group 1 or name "ann") and group 2 matches
        // nothing, where "and before or" would give ann.
        {"left to right",
         {{12, num, D::Equal, D::Or, Int16Bytes(1)},
          {4, zs, D::Equal | ci, D::And, Name8("ann")},
          {12, num, D::Equal, D::Last, Int16Bytes(2)}},
         {}},
        {"or then and",
         {{12, num, D::Equal, D::Or, Int16Bytes(1)},
          {12, num, D::Equal, D::And, Int16Bytes(2)},
          {4, zs, D::GreaterOrEqual | ci, D::Last, Name8("f")}},
         {6, 9, 10}},
    };
    for (const auto& c : cases) {
        D d = Descriptor(0, 20);
        for (const auto& t : c.terms) {
            d.AddTerm(t.type, t.offset, t.comparison, t.connector, t.value);
        }
        ASSERT_EQ(file.GetFirst(0), Status::Success);
        EXPECT_EQ(file.Extended(d, true, 0, ids), Status::EndOfFile) << c.what;
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

TEST_F(ExtendedRead, RefusesWhatItCannotAnswer) {
    ASSERT_EQ(file.GetFirst(0), Status::Success);
    // 100 records of 4 extracted bytes need 1002 bytes.
    EXPECT_EQ(file.Extended(Descriptor(0, 100), true, 0, ids, 900), Status::DataBufferTooShort);
    EXPECT_EQ(file.Extended(Descriptor(0, 100), true, 0, ids, 1002), Status::EndOfFile);
    // A walk continues only along the key it was started on.
    EXPECT_EQ(file.Extended(Descriptor(0, 5), false, 1, ids), Status::DifferentKeyNumber);
    // Terms must end with connector 0.
    D open = Descriptor(0, 5);
    open.AddTerm(D::IntegerType, 12, D::Equal, D::And, Int16Bytes(1));
    EXPECT_EQ(file.Extended(open, true, 0, ids), Status::IncorrectDescriptor);

    EngineFile fresh;
    ASSERT_EQ(fresh.Open(path), Status::Success);
    EXPECT_EQ(fresh.Extended(Descriptor(0, 5), true, 0, ids), Status::InvalidPositioning);
}

TEST_F(ExtendedRead, DuplicatesComeBackInInsertionOrder) {
    // Key 2 (group) has many duplicates: within a group, ids rise.
    ASSERT_EQ(file.GetFirst(2), Status::Success);
    EXPECT_EQ(file.Extended(Descriptor(0, 20), true, 2, ids), Status::EndOfFile);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 7, 8, 5, 9, 6, 10}));
}

TEST_F(ExtendedRead, WalkSeesRecordsDeletedAndAddedBetweenCalls) {
    ASSERT_EQ(file.GetFirst(0), Status::Success);
    const D d = Descriptor(0, 3);
    ASSERT_EQ(file.Extended(d, true, 0, ids), Status::Success); // 1, 2, 3
    EngineFile other;
    ASSERT_EQ(other.Open(path), Status::Success);
    ASSERT_EQ(other.GetById(3), Status::Success);
    ASSERT_EQ(other.Delete(), Status::Success); // the last one the walk examined
    ASSERT_EQ(other.GetById(4), Status::Success);
    ASSERT_EQ(other.Delete(), Status::Success);
    ASSERT_EQ(other.Insert({11, "new", 0, "", ""}), Status::Success);
    EXPECT_EQ(file.Extended(d, false, 0, ids), Status::Success);
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(file.Extended(d, false, 0, ids), Status::Success);
    EXPECT_EQ(file.Extended(d, false, 0, ids), Status::EndOfFile);
    EXPECT_EQ(ids, (std::vector<int32_t>{11}));
}

// Skipping rejected runs through the key's index must give exactly the answers, statuses
// and call boundaries that reading every record gives.
TEST(ExtendedReadSkipping, AnswersAreThoseOfAFullWalk) {
    TempDir dir;
    const std::string path = dir.File("many.dat");
    EngineFile file;
    ASSERT_EQ(file.Create(path), Status::Success);
    SetDurableWrites(false);
    ASSERT_EQ(file.Open(path), Status::Success);
    SetDurableWrites(true);
    std::mt19937 rng(11);
    const char letters[] = "aAbB_z\xE1\xFE"; // both cases, and bytes above 0x7F
    std::vector<std::string> names;
    for (int id = 1; id <= 1500; ++id) {
        std::string name;
        for (int n = 1 + rng() % 5; n > 0; --n) {
            name += letters[rng() % 8];
        }
        names.push_back(name);
        ASSERT_EQ(file.Insert({id, name, static_cast<int16_t>(rng() % 7 - 3), name, ""}),
                  Status::Success);
    }
    // Term values are beginnings of stored names, so that equal keys and prefixes are common.
    auto someText = [&] {
        const std::string& name = names[rng() % names.size()];
        return name.substr(0, 1 + rng() % name.size());
    };
    struct Walk {
        std::vector<std::pair<int, std::vector<int32_t>>> calls;
        bool operator==(const Walk&) const = default;
    };
    auto walk = [&](const D& d, int8_t key) {
        Walk w;
        std::vector<int32_t> ids;
        EXPECT_EQ(file.GetFirst(key), Status::Success);
        for (bool first = true; w.calls.size() < 2000; first = false) {
            const int status = file.Extended(d, first, key, ids, 8000);
            w.calls.emplace_back(status, ids);
            if (status != Status::Success && status != Status::RejectCountReached) {
                break;
            }
        }
        return w;
    };
    for (int round = 0; round < 200; ++round) {
        D d;
        d.SetLimits(static_cast<uint16_t>(rng() % 3 == 0 ? 0 : 1 + rng() % 60),
                    static_cast<uint16_t>(1 + rng() % 9));
        d.AddField(4, 0);
        const int8_t key = static_cast<int8_t>(1 + rng() % 3);
        const int terms = 1 + rng() % 3;
        for (int t = 0; t < terms; ++t) {
            AddRandomTerm(rng, d, someText(), 3, t + 1 == terms ? D::Last : D::And);
        }
        SqliteRecordFile::SetIndexSkipping(false);
        const Walk full = walk(d, key);
        SqliteRecordFile::SetIndexSkipping(true);
        const Walk skipping = walk(d, key);
        ASSERT_EQ(full, skipping) << "round " << round;
    }
}
