// The one-call walk: the matches come from one range of an index (of the walked key, or of
// another key the filter bounds), the rejected records are counted, never stepped through, and
// only when the answer depends on them.
#include "KeyedSqlFile.h"

#include "Status.h"

#include <algorithm>

namespace recman {

std::string KeyedSqlFile::PathCondition(int keyNumber, const char* op, int keyParam,
                                        int positionParam) const {
    const std::string c = Column(static_cast<size_t>(keyNumber));
    if (!m_spec.keys[keyNumber].AllowsDuplicates()) {
        return c + " " + op + " ?" + std::to_string(keyParam);
    }
    return "(" + c + ", pos) " + op + " (?" + std::to_string(keyParam) + ", ?" +
           std::to_string(positionParam) + ")";
}

int KeyedSqlFile::Walk(int keyNumber, const ExtendedRequest& request, const WalkOptions& options,
                       WalkAnswer& answer) {
    if (!ValidKey(keyNumber)) {
        return Status::InvalidKeyNumber;
    }
    if (!options.fromStart && !m_positioned) {
        return Status::InvalidPositioning;
    }
    if (!options.fromStart && keyNumber != m_pathKey) {
        return Status::DifferentKeyNumber;
    }
    answer = WalkAnswer{};
    if (!options.countOnly) {
        m_session->PrepareForBatchReads();
    }
    if (options.wholeRecords) {
        m_session->StartWholeRecordReads();
    }
    // One statement is a read of its own; a walk that runs several that must agree (finding
    // its start, working out the last answer) runs them in one read transaction.
    const bool oneRead = !options.fromStart || options.needLastAnswer;
    int status = oneRead ? m_session->Begin(false) : Status::Success;
    if (status == Status::Success) {
        status = WalkInRead(keyNumber, request, options, answer);
        if (oneRead) {
            m_session->Commit();
        }
    }
    if (options.wholeRecords) {
        m_session->EndWholeRecordReads();
    }
    return status;
}

int KeyedSqlFile::WalkInRead(int keyNumber, const ExtendedRequest& request,
                             const WalkOptions& options, WalkAnswer& answer) {
    const std::string walked = Column(static_cast<size_t>(keyNumber));
    const std::string order = m_spec.keys[keyNumber].AllowsDuplicates() ? walked + ", pos" : walked;
    // ?1, ?2: the start; ?3, ?4: the bounds, when there are any. A walk from the first record
    // needs no start, which lets SQLite count a whole table from its pages.
    bool fromFirst = options.fromStart;
    if (!fromFirst) {
        Query use = m_session->Run(Sql(keyNumber).first);
        bool row = false;
        if (const int status = use.Next(row)) {
            return status;
        }
        fromFirst = !row || (use.Int(0) == m_position && use.BlobString(2) == m_key);
    }
    std::vector<std::string> conditions;
    if (!fromFirst) {
        conditions.push_back(PathCondition(keyNumber, ">=", 1, 2));
    }
    int rangeKey = -1;
    KeyBounds bounds = request.BoundsFor(m_spec.keys[keyNumber]);
    if (bounds.lower || bounds.upper) {
        rangeKey = keyNumber;
    } else {
        // Another key the filter bounds takes the walk straight to the candidates.
        for (size_t k = 0; k < m_spec.keys.size() && rangeKey < 0; ++k) {
            KeyBounds other = request.BoundsFor(m_spec.keys[k]);
            if (other.lower || other.upper) {
                bounds = other;
                rangeKey = static_cast<int>(k);
            }
        }
    }
    if (rangeKey >= 0) {
        const std::string c = Column(static_cast<size_t>(rangeKey));
        if (bounds.lower) {
            conditions.push_back(c + (bounds.lowerExclusive ? " > ?3" : " >= ?3"));
        }
        if (bounds.upper) {
            conditions.push_back(c + (bounds.upperExclusive ? " < ?4" : " <= ?4"));
        }
    }
    std::string where;
    for (const std::string& condition : conditions) {
        where += (where.empty() ? " WHERE " : " AND ") + condition;
    }
    const bool decided = rangeKey >= 0 ? bounds.decideFilter : request.terms.empty();
    auto bind = [&](Query& use) {
        if (!fromFirst) {
            use.Bind(1, m_key).Bind(2, m_position);
        }
        if (rangeKey >= 0 && bounds.lower) {
            use.Bind(3, *bounds.lower);
        }
        if (rangeKey >= 0 && bounds.upper) {
            use.Bind(4, *bounds.upper);
        }
    };

    if (options.countOnly && decided) {
        Query use = m_session->Run("SELECT count(*) FROM " + m_table + where);
        bind(use);
        bool row = false;
        if (const int status = use.Next(row)) {
            return status;
        }
        if (!row) {
            return Status::IoError;
        }
        answer.count = use.Int(0);
        return Status::EndOfFile; // a count leaves the place as it was
    }

    // The places of the matches, as far as the last-answer fact may need them: all of them,
    // or only the first and the last when the matches are one unbroken run of the key path (a
    // range of it that decides the filter, or the whole path when there is no filter).
    const bool contiguous = decided && (rangeKey == keyNumber || rangeKey < 0);
    const bool keepPlaces = static_cast<bool>(options.needLastAnswer);
    std::vector<Place> places;
    auto placed = [&](const std::string& key, int64_t position) {
        if (contiguous && places.size() == 2) {
            places.back() = {key, position};
        } else {
            places.emplace_back(key, position);
        }
    };
    auto deliver = [&](int64_t position, std::string&& bytes) {
        ++answer.count;
        if (options.onMatch) {
            options.onMatch({static_cast<uint32_t>(position), std::move(bytes)});
        } else if (!options.countOnly) {
            answer.matches.push_back({static_cast<uint32_t>(position), std::move(bytes)});
        }
    };
    // Matches that come in the walked key's order go out as they are read; the others are
    // gathered and put in that order first.
    struct Candidate {
        std::string key;
        int64_t position;
        std::string bytes;
    };
    std::vector<Candidate> gathered;
    const bool inOrder = rangeKey < 0 || rangeKey == keyNumber;
    {
        const bool needData =
            !decided || (!options.countOnly && !request.fields.empty()) || options.wholeRecords;
        std::string sql = "SELECT pos, " + std::string(needData ? "data" : "NULL") + ", " + walked +
                          " FROM " + m_table + where;
        if (inOrder) {
            sql += " ORDER BY " + order;
        }
        Query use = m_session->Run(sql, true);
        bind(use);
        bool row = false;
        int status;
        while ((status = use.Next(row)) == Status::Success && row) {
            const auto data = use.Blob(1);
            if (needData && data.size() < m_spec.recordLength) {
                return Status::IoError; // damage: no record of ours is shorter than its fixed part
            }
            if (!decided && !request.Accepts(data)) {
                continue;
            }
            std::string bytes;
            if (options.wholeRecords) {
                bytes.assign(reinterpret_cast<const char*>(data.data()), data.size());
            } else if (!options.countOnly) {
                request.Extract(data, bytes);
            }
            if (!inOrder) {
                gathered.push_back({use.BlobString(2), use.Int(0), std::move(bytes)});
                continue;
            }
            if (keepPlaces) {
                placed(use.BlobString(2), use.Int(0));
            }
            deliver(use.Int(0), std::move(bytes));
        }
        if (status != Status::Success) {
            return status;
        }
    }
    if (!inOrder) {
        std::sort(gathered.begin(), gathered.end(), [](const Candidate& a, const Candidate& b) {
            return a.key != b.key ? a.key < b.key : a.position < b.position;
        });
        for (auto& c : gathered) {
            if (keepPlaces) {
                placed(c.key, c.position);
            }
            deliver(c.position, std::move(c.bytes));
        }
    }
    if (answer.count > 0 && keepPlaces && options.needLastAnswer()) {
        const Place start{m_key, m_position};
        const int status = LastAnswerFact(keyNumber, request, answer.count, places,
                                          options.fromStart ? nullptr : &start, contiguous,
                                          answer.lastAnswerHeldLastMatchAlone);
        if (status != Status::Success) {
            return status;
        }
    }
    return options.countOnly ? Status::EndOfFile : FinishWalk(keyNumber, options.fromStart);
}

// The number of records on the key path strictly between two places (none: the path's end),
// at most `cap` (0: all). Some SQL engines (SQLite) seek an index only on the first column of a
// row value, so the range is counted in up to three parts that each seek straight to their
// start: the rest of the lower place's key, the keys between, the start of the upper place's key.
int KeyedSqlFile::CountBetween(int keyNumber, const Place* lower, const Place* upper, int64_t cap,
                               int64_t& count) {
    const std::string c = Column(static_cast<size_t>(keyNumber));
    const bool duplicates = m_spec.keys[keyNumber].AllowsDuplicates();
    count = 0;
    auto run = [&](const std::string& where, const std::vector<const std::string*>& keys,
                   const std::vector<int64_t>& positions) {
        std::string sql = "SELECT count(*) FROM " + m_table + where;
        if (cap > 0) {
            sql = "SELECT count(*) FROM (SELECT 1 FROM " + m_table + where + " LIMIT " +
                  std::to_string(cap - count) + ") AS capped";
        }
        Query use = m_session->Run(sql);
        int n = 1;
        for (const std::string* key : keys) {
            use.Bind(n++, *key);
        }
        for (const int64_t position : positions) {
            use.Bind(n++, position);
        }
        bool row = false;
        if (const int status = use.Next(row)) {
            return status;
        }
        if (!row) {
            return static_cast<int>(Status::IoError);
        }
        count += use.Int(0);
        return static_cast<int>(Status::Success);
    };
    const bool sameKey = lower && upper && lower->first == upper->first;
    if (duplicates && sameKey) {
        return run(" WHERE " + c + " = ?1 AND pos > ?2 AND pos < ?3", {&lower->first},
                   {lower->second, upper->second});
    }
    if (duplicates && lower) {
        if (const int s =
                run(" WHERE " + c + " = ?1 AND pos > ?2", {&lower->first}, {lower->second})) {
            return s;
        }
    }
    if (cap > 0 && count >= cap) {
        return Status::Success;
    }
    std::string between;
    std::vector<const std::string*> keys;
    if (lower) {
        between += " WHERE " + c + " > ?" + std::to_string(keys.size() + 1);
        keys.push_back(&lower->first);
    }
    if (upper) {
        between += std::string(between.empty() ? " WHERE " : " AND ") + c + " < ?" +
                   std::to_string(keys.size() + 1);
        keys.push_back(&upper->first);
    }
    if (const int s = run(between, keys, {})) {
        return s;
    }
    if (duplicates && upper && !(cap > 0 && count >= cap)) {
        return run(" WHERE " + c + " = ?1 AND pos < ?2", {&upper->first}, {upper->second});
    }
    return Status::Success;
}

// Counts the records of the key path around the matches, as far as the answer needs them, and
// plays the call-by-call walk over them.
int KeyedSqlFile::LastAnswerFact(int keyNumber, const ExtendedRequest& request, int64_t matches,
                                 const std::vector<Place>& places, const Place* start,
                                 bool contiguous, bool& fact) {
    fact = false;
    const uint16_t rejectLimit = request.rejectLimit;
    std::vector<int64_t> gaps(static_cast<size_t>(matches) + 1, 0);
    if (rejectLimit != 0) {
        // After the last match only whether a reject limit's worth follows matters: the call
        // that holds the last match then ends before the end of the file.
        if (const int s =
                CountBetween(keyNumber, &places.back(), nullptr, rejectLimit, gaps.back())) {
            return s;
        }
        if (gaps.back() >= rejectLimit) {
            return Status::Success;
        }
        for (size_t i = 1; i < places.size() && !contiguous; ++i) {
            if (const int s = CountBetween(keyNumber, &places[i - 1], &places[i], 0, gaps[i])) {
                return s;
            }
        }
        // Before the first match, from the start on (all of them from the path's beginning).
        int64_t before = 0;
        if (const int s = CountBetween(keyNumber, start, &places.front(), 0, before)) {
            return s;
        }
        // The start itself is rejected too when it is still there and not the first match.
        bool startThere = false;
        if (start && places.front() != *start) {
            Query use = m_session->Run("SELECT pos FROM " + m_table + " WHERE pos = ?1");
            use.Bind(1, m_position);
            if (const int status = use.Next(startThere)) {
                return status;
            }
        }
        gaps.front() = before + (startThere ? 1 : 0);
    }
    fact = LastAnswerHoldsLastMatchAlone(gaps, request.recordLimit, rejectLimit);
    return Status::Success;
}

// The place a walk leaves behind: the last record of the key path, as after the call that met
// the end. Returns the walk's status, 9.
int KeyedSqlFile::FinishWalk(int keyNumber, bool fromStart) {
    const std::string c = Column(static_cast<size_t>(keyNumber));
    const std::string order =
        m_spec.keys[keyNumber].AllowsDuplicates() ? c + " DESC, pos DESC" : c + " DESC";
    Query use =
        m_session->Run("SELECT pos, " + c + " FROM " + m_table + " ORDER BY " + order + " LIMIT 1");
    bool row = false;
    if (const int status = use.Next(row)) {
        return status;
    }
    // When nothing from the start on was examined, the place stays where it was.
    if (row && (fromStart || use.BlobString(1) >= m_key)) {
        SetCurrent(keyNumber, use.Int(0), use.BlobString(1));
    }
    return Status::EndOfFile;
}

} // namespace recman
