// The thorough check of a SQLite file: SQLite's own integrity check, then every record against
// the keys kept beside it.
#include "SqliteRecordFile.h"

#include "KeyCodec.h"
#include "Status.h"

namespace recman {

// Runs in one read transaction, so the integrity check and the record walk see the same committed
// state.
int SqliteRecordFile::Check(std::vector<std::string>& problems,
                            const std::function<void(uint32_t, std::span<const uint8_t>)>& visit) {
    if (const int status = Begin(false)) {
        return status;
    }
    // A failed step is recorded as a problem built from SQLite's message, not returned as the
    // status.
    auto storageFault = [&](int rc) {
        problems.push_back("The file is damaged: " + std::string(sqlite3_errstr(rc)) + ".");
        return Status::Success;
    };
    {
        StatementUse use(Statement("PRAGMA integrity_check"));
        int rc;
        while ((rc = use.Step()) == SQLITE_ROW) {
            const std::string line = use.BlobString(0);
            if (line != "ok") {
                problems.push_back("Storage: " + line);
            }
        }
        if (rc != SQLITE_DONE) {
            storageFault(rc);
        }
    }
    // Column layout: pos at 0, data at 1, key k at k+2; with two keys this gives "SELECT pos,
    // data, k0, k1".
    std::string sql = "SELECT pos, data";
    for (size_t k = 0; k < m_spec.keys.size(); ++k) {
        sql += ", k" + std::to_string(k);
    }
    StatementUse use(Statement(sql + " FROM records ORDER BY pos"));
    int rc;
    while ((rc = use.Step()) == SQLITE_ROW) {
        const int64_t position = use.Int(0);
        const auto data = use.Blob(1);
        const std::string where = "The record at position " + std::to_string(position);
        // A short record gets no key comparison and is not handed to `visit`.
        if (data.size() < m_spec.recordLength) {
            problems.push_back(where + " is shorter than its fixed part (" +
                               std::to_string(data.size()) + " bytes).");
            continue;
        }
        for (size_t k = 0; k < m_spec.keys.size(); ++k) {
            // Compares each stored key column with the key encoded afresh from the record's bytes.
            if (use.BlobString(static_cast<int>(k + 2)) != EncodeKey(m_spec.keys[k], data)) {
                problems.push_back(where + ": key " + std::to_string(k) +
                                   " does not match the record.");
            }
        }
        // The position is narrowed to 32 bits for the callback.
        visit(static_cast<uint32_t>(position), data);
    }
    if (rc != SQLITE_DONE) {
        storageFault(rc);
    }
    Commit();
    return Status::Success;
}

} // namespace recman
