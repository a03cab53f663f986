#pragma once

#include "LockTable.h"
#include "RecordFile.h"
#include "SqlSession.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace recman {

// A file of the engine kept in a SQL table: one row per record holding its position (a number
// never reused), the record's bytes, and per key an order-preserving encoding of the key's
// value in an indexed column k0, k1, ... The walks along a key path, the filters and limits of
// Get Next Extended, the one-call walk and the answers they build live here once; a backend
// brings the session that runs the SQL and the record locks.
class KeyedSqlFile : public RecordFile {
public:
    // Turns off skipping of records through the key's index in Get Next Extended; the answers
    // are the same either way. For tests that compare the two.
    static void SetIndexSkipping(bool enabled);

    const FileSpec& Spec() const override { return m_spec; }
    bool IsReadOnly() const override { return Locks().IsReadOnly(); }
    int Insert(std::span<const uint8_t> record, int keyNumber) override;
    int Update(std::span<const uint8_t> record) override;
    int Delete() override;
    int GetEqual(int keyNumber, std::span<const uint8_t> keyValue, bool lock,
                 std::vector<uint8_t>& record) override;
    int GetFirst(int keyNumber, bool lock, std::vector<uint8_t>& record) override;
    int GetPosition(uint32_t& position) override;
    int Unlock(uint32_t position) override;
    void UnlockAll() override;
    int GetNextExtended(int keyNumber, const ExtendedRequest& request,
                        std::string& answer) override;
    int Walk(int keyNumber, const ExtendedRequest& request, const WalkOptions& options,
             WalkAnswer& answer) override;
    int Check(std::vector<std::string>& problems,
              const std::function<void(uint32_t, std::span<const uint8_t>)>& visit) override;

protected:
    KeyedSqlFile() = default;

    // Starts work on an open session whose file has the layout `spec` (record length, keys).
    void Attach(std::unique_ptr<SqlSession> session, FileSpec spec);
    // Ends the session; the file can do nothing more.
    void Detach() { m_session.reset(); }
    SqlSession* Session() const { return m_session.get(); }
    virtual LockTable& Locks() = 0;
    virtual const LockTable& Locks() const = 0;

    // The column of key `k`.
    static std::string Column(size_t k) { return "k" + std::to_string(k); }

private:
    // A place on a key path: the encoded key and position, and whether it is itself included.
    struct Cursor {
        std::string key;
        int64_t position = 0;
        bool inclusive = false;
    };
    // The running state of one Get Next Extended call.
    struct Scan;
    // A record's place on a key path: its encoded key and position.
    using Place = std::pair<std::string, int64_t>;

    bool ValidKey(int keyNumber) const {
        return keyNumber >= 0 && keyNumber < static_cast<int>(m_spec.keys.size());
    }
    int CheckRecordLength(std::span<const uint8_t> record) const;
    int ReadOne(int keyNumber, bool first, const std::string& keyValue, bool lock,
                std::vector<uint8_t>& record);
    // Within a write transaction: 10 when `record` changes a key that may not change, 8 when the
    // current record is gone; `stored` gets the record as it stands.
    int CheckUnmodifiableKeys(std::span<const uint8_t> record, std::vector<uint8_t>& stored);
    int WriteChanged(std::span<const uint8_t> record, std::span<const uint8_t> old);
    void SetCurrent(int keyNumber, int64_t position, std::string key);
    int SkipRejected(int keyNumber, const Cursor& from, const std::string* below,
                     bool belowInclusive, Scan& scan);
    int ScanRecords(int keyNumber, const KeyBounds& bounds, Scan& scan);
    // The one-call walk, within its read transaction.
    int WalkInRead(int keyNumber, const ExtendedRequest& request, const WalkOptions& options,
                   WalkAnswer& answer);
    // `start`: the record the walk began with; none for a walk from the path's beginning.
    // `places`: those of all `matches`, or of the first and the last when `contiguous`.
    int LastAnswerFact(int keyNumber, const ExtendedRequest& request, int64_t matches,
                       const std::vector<Place>& places, const Place* start, bool contiguous,
                       bool& fact);
    int CountBetween(int keyNumber, const Place* lower, const Place* upper, int64_t cap,
                     int64_t& count);
    int FinishWalk(int keyNumber, bool fromStart);
    // "key(, pos) op (?keyParam(, ?positionParam))" on the key path of `keyNumber`.
    std::string PathCondition(int keyNumber, const char* op, int keyParam, int positionParam) const;

    // The statements of one key's path; [from inclusive][below inclusive].
    struct KeyStatements {
        std::string equal, first, scanFrom[2], scanKeysFrom[2], probeBelow[2][2], countBelow[2][2],
            probeAll, countAll;
    };
    const KeyStatements& Sql(int keyNumber);

    std::unique_ptr<SqlSession> m_session;
    FileSpec m_spec;
    std::string m_table;
    std::vector<std::optional<KeyStatements>> m_sql;
    std::string m_insertSql;

    int m_pathKey = -1;
    bool m_positioned = false; // there is a place on the key path to go on from
    bool m_hasCurrent = false; // ... and it is a record that still exists
    int64_t m_position = 0;
    std::string m_key;
};

} // namespace recman
