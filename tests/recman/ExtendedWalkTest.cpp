// The one-call walk against the call-by-call walk it stands for: on random files, filters,
// start places and limits both must give the same records in the same order, the same final
// status and place, and the same answer to whether the last call held the last match alone.
#include "EngineFixture.h"

#include "recman/SqliteRecordFile.h"
#include "recman/Status.h"

#include <gtest/gtest.h>

#include <random>

using namespace recman;
using D = ExtendedDescriptor;

namespace {

struct Outcome {
    std::vector<int32_t> ids;
    int status = 0;
    bool lastAloneHeldLastMatch = false;
    uint32_t place = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    out << "status " << o.status << ", last alone " << o.lastAloneHeldLastMatch << ", place "
        << o.place << ", ids";
    for (const int32_t id : o.ids) {
        out << ' ' << id;
    }
    return out;
}

// A file of random rows in which equal keys and runs of rejected records are common.
class WalkFile {
public:
    WalkFile(std::mt19937& rng, int rows) : m_rng(rng) {
        EXPECT_EQ(m_file.Create(m_path), Status::Success);
        SetDurableWrites(false);
        EXPECT_EQ(m_file.Open(m_path), Status::Success);
        EXPECT_EQ(m_second.Open(m_path), Status::Success);
        SetDurableWrites(true);
        const char letters[] = "aAbB_z\xE1\xFE";
        for (int id = 1; id <= rows; ++id) {
            std::string name;
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
                name += letters[rng() % 8];
            }
            m_names.push_back(name);
            m_groups.push_back(static_cast<int16_t>(rng() % 5 - 2));
            EXPECT_EQ(m_file.Insert({id * 3, name, m_groups.back(), name, ""}), Status::Success);
        }
    }

    std::string SomeText() {
        if (m_names.empty()) {
            return "a";
        }
        const std::string& name = m_names[m_rng() % m_names.size()];
        return name.substr(0, 1 + m_rng() % name.size());
    }

    // Puts `file` at the start: the first record, or one with a random key value.
    int Start(EngineFile& file, int8_t key, int choice) {
        if (choice == 0 || m_names.empty()) {
            return file.GetFirst(key);
        }
        const size_t row = static_cast<size_t>(choice) % m_names.size();
        switch (key) {
        case 0: {
            const int32_t id = static_cast<int32_t>(row + 1) * 3;
            return file.GetEqual(0, std::string(reinterpret_cast<const char*>(&id), 4));
        }
        case 1:
            return file.GetEqual(1, Name8(m_names[row]));
        case 2:
            return file.GetEqual(2, Int16Bytes(m_groups[row]));
        default:
            return file.GetEqual(3, Name8(m_names[row]));
        }
    }

    Outcome CallByCall(const D& d, int8_t key, int start) {
        Outcome o;
        if (Start(m_file, key, start) != Status::Success) {
            o.status = -1;
            return o;
        }
        std::vector<int32_t> ids;
        for (bool first = true;; first = false) {
            o.status = m_file.Extended(d, first, key, ids, 30000);
            o.ids.insert(o.ids.end(), ids.begin(), ids.end());
            if (o.status != Status::Success && o.status != Status::RejectCountReached) {
                o.lastAloneHeldLastMatch = o.status == Status::EndOfFile && ids.size() == 1;
                break;
            }
        }
        m_file.Position(o.place);
        return o;
    }

    Outcome OneCall(const D& d, int8_t key, int start) {
        Outcome o;
        if (Start(m_second, key, start) != Status::Success) {
            o.status = -1;
            return o;
        }
        WalkOptions options;
        options.needLastAnswer = [] { return true; };
        // From the first record, the walk may also be asked to start there on its own, from
        // wherever the file stands (here: on a random record of another key).
        if (start == 0 && m_rng() % 2 == 0) {
            options.fromStart = true;
            Start(m_second, static_cast<int8_t>((key + 1) % 4), static_cast<int>(m_rng() % 50));
        }
        WalkAnswer answer;
        o.status = m_second.Walk(d, key, options, answer);
        for (const auto& match : answer.matches) {
            o.ids.push_back(Row::IdOf(reinterpret_cast<const uint8_t*>(match.bytes.data())));
        }
        EXPECT_EQ(answer.count, static_cast<int64_t>(answer.matches.size()));
        o.lastAloneHeldLastMatch = answer.lastAnswerHeldLastMatchAlone;
        m_second.Position(o.place);

        // Counting alone gives the same number.
        WalkAnswer counted;
        options.countOnly = true;
        if (!options.fromStart) {
            EXPECT_EQ(Start(m_second, key, start), Status::Success);
        }
        EXPECT_EQ(m_second.Walk(d, key, options, counted), o.status);
        EXPECT_EQ(counted.count, static_cast<int64_t>(o.ids.size()));
        EXPECT_TRUE(counted.matches.empty());
        return o;
    }

private:
    std::mt19937& m_rng;
    TempDir m_dir;
    std::string m_path = m_dir.File("walk.dat");
    EngineFile m_file, m_second;
    std::vector<std::string> m_names;
    std::vector<int16_t> m_groups;
};

D RandomDescriptor(std::mt19937& rng, WalkFile& file) {
    D d;
    // Small limits, so that the calls end often and in every way.
    d.SetLimits(static_cast<uint16_t>(rng() % 4 == 0 ? 0 : 1 + rng() % (rng() % 2 ? 6 : 40)),
                static_cast<uint16_t>(1 + rng() % 6));
    d.AddField(4, 0);
    const int terms = static_cast<int>(rng() % 4); // none at all too
    for (int t = 0; t < terms; ++t) {
        const auto connector = t + 1 == terms ? D::Last : (rng() % 4 == 0 ? D::Or : D::And);
        AddRandomTerm(rng, d, file.SomeText(), 2, connector);
    }
    return d;
}

} // namespace

TEST(ExtendedWalk, AnswersWhatTheCallsAnswerTogether) {
    std::mt19937 rng(29);
    int lastAloneSeen = 0;
    for (int fileRound = 0; fileRound < 12; ++fileRound) {
        const int rows = fileRound == 0 ? 0 : static_cast<int>(rng() % (fileRound < 6 ? 30 : 400));
        WalkFile file(rng, rows);
        for (int round = 0; round < 60; ++round) {
            const D d = RandomDescriptor(rng, file);
            const auto key = static_cast<int8_t>(rng() % 4);
            const int start = rng() % 3 == 0 ? static_cast<int>(1 + rng() % 1000) : 0;
            const Outcome expected = file.CallByCall(d, key, start);
            const Outcome walked = file.OneCall(d, key, start);
            ASSERT_EQ(walked, expected) << "file " << fileRound << " (" << rows << " rows), round "
                                        << round << ", key " << int{key} << ", start " << start;
            lastAloneSeen += expected.lastAloneHeldLastMatch;
        }
    }
    // The fact the walk reproduces must have come up both ways.
    EXPECT_GT(lastAloneSeen, 20);
}

TEST(ExtendedWalk, LastAnswerFromTheRejectedRuns) {
    struct Case {
        std::vector<int64_t> gaps;
        uint16_t records, rejects;
        bool alone;
    } const cases[] = {
        {{0}, 20, 100, false},            // no match
        {{0, 0}, 20, 100, true},          // one match, nothing else
        {{99, 0}, 20, 100, true},         // the rejects before it stay below the limit
        {{100, 0}, 20, 100, true},        // the first call ends on the 100th reject
        {{50, 50}, 20, 100, false},       // its call reaches the limit after it
        {{150, 49}, 20, 100, true},       // 50 in its call before, 49 after
        {{150, 50}, 20, 100, false},      // ... one more and the last call is empty
        {{0, 0, 0}, 20, 100, false},      // two matches in one call
        {{0, 0, 0}, 1, 100, false},       // a call per match: the last one meets the end empty
        {{0, 100, 0}, 20, 100, true},     // the run between them ends the first call
        {{0, 0, 0, 0}, 2, 0, true},       // two in the first call, the third alone in the last
        {{0, 0, 0, 0, 0}, 2, 0, false},   // two calls full, the third meets the end empty
        {{0, 0, 0, 0, 5}, 3, 0, true},    // 3 + 1, no reject limit
        {{7000, 0}, 20, 6553, true},      // a large file with the only match far down
        {{13106, 1}, 20, 6553, true},     // two calls end on rejects, the third holds it
        {{13107, 6552}, 20, 6553, false}, // one reject in its call before, the rest after
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastAnswerHoldsLastMatchAlone(c.gaps, c.records, c.rejects), c.alone)
            << c.gaps.size() - 1 << " matches, first gap " << c.gaps.front();
    }
}
