#pragma once

#include "RecordFile.h"
#include "RecordLocks.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace recman {

// A file of the engine kept in an SQLite database: one row per record holding the record's
// bytes and, per key, an order-preserving encoding of the key's value in an indexed column.
// A record's position is its row id, never reused. Commits are durable (rollback journal,
// full synchronisation with the folder synced too); several connections, in several processes,
// share the file through SQLite's own file locking. A file the user may read but not change
// (or whose folder takes no journal) opens for reading only: changes give 46.
class SqliteRecordFile final : public RecordFile {
public:
    ~SqliteRecordFile() override;

    static int Open(const std::string& path, std::unique_ptr<RecordFile>& out);
    static int Create(const std::string& path, const FileSpec& spec, bool replace);
    static bool Remove(const std::string& path);
    int CloseAndRemove() override;
    bool IsReadOnly() const override { return m_locks.IsReadOnly(); }
    int Check(std::vector<std::string>& problems,
              const std::function<void(uint32_t, std::span<const uint8_t>)>& visit) override;

    // Turns off skipping of records through the key's index in Get Next Extended; the answers
    // are the same either way. For tests that compare the two.
    static void SetIndexSkipping(bool enabled);
    // See recman::SetDurableWrites.
    static void SetDurableWrites(bool durable);
    // See recman::SetPageLimit.
    static void SetPageLimit(unsigned pages);

    const FileSpec& Spec() const override { return m_spec; }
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

private:
    // A place on a key path: the encoded key and row id, and whether it is itself included.
    struct Cursor {
        std::string key;
        int64_t position = 0;
        bool inclusive = false;
    };
    // The running state of one Get Next Extended call.
    struct Scan;

    explicit SqliteRecordFile(std::string path);
    int Connect();
    int ReadSpec();
    void BuildStatements();
    // The prepared statement for `sql`; nullptr when it does not compile or the file is closed.
    sqlite3_stmt* Statement(const std::string& sql);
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
    int Write(sqlite3_stmt* statement, std::span<const uint8_t> record);
    int ExecuteSimple(const char* sql);
    // A read or write transaction; the first write one applies the settings for writes.
    int Begin(bool write);
    int PrepareForBatchReads();
    int Commit();
    void Rollback();
    void SetCurrent(int keyNumber, int64_t position, std::string key);
    int SkipRejected(int keyNumber, const Cursor& from, const std::string* below,
                     bool belowInclusive, Scan& scan);
    int ScanRecords(int keyNumber, const KeyBounds& bounds, Scan& scan);
    // The one-call walk, within its read transaction.
    int WalkInRead(int keyNumber, const ExtendedRequest& request, const WalkOptions& options,
                   WalkAnswer& answer);
    // A record's place on a key path: its encoded key and position.
    using Place = std::pair<std::string, int64_t>;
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

    std::string m_path;
    sqlite3* m_db = nullptr;
    FileSpec m_spec;
    std::unique_ptr<StatementCache> m_statements;
    RecordLocks m_locks;

    // Per key; [from inclusive][below inclusive].
    struct KeyStatements {
        std::string equal, first, scanFrom[2], scanKeysFrom[2], probeBelow[2][2], countBelow[2][2],
            probeAll, countAll;
    };
    std::vector<std::optional<KeyStatements>> m_sql;
    const KeyStatements& Sql(int keyNumber);
    std::string m_insertSql;

    bool m_writesPrepared = false;
    unsigned m_pageLimit = 0; // the test seam's page limit when the file was opened
    bool m_batchReadsPrepared = false;
    int m_pathKey = -1;
    bool m_positioned = false; // there is a place on the key path to go on from
    bool m_hasCurrent = false; // ... and it is a record that still exists
    int64_t m_position = 0;
    std::string m_key;
};

} // namespace recman
