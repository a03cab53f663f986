#pragma once

#include "KeyedSqlFile.h"
#include "RecordLocks.h"

#include <memory>
#include <string>

namespace recman {

// A file of the engine kept in an SQLite database: the records' table of KeyedSqlFile in a
// database of its own. Commits are durable (rollback journal, full synchronisation with the
// folder synced too); several connections, in several processes, share the file through
// SQLite's own file locking, and the record locks sit on the file itself. A file the user may
// read but not change (or whose folder takes no journal) opens for reading only: changes give 46.
class SqliteRecordFile final : public KeyedSqlFile {
public:
    ~SqliteRecordFile() override;

    static int Open(const std::string& path, std::unique_ptr<RecordFile>& out);
    static int Create(const std::string& path, const FileSpec& spec, bool replace);
    static bool Remove(const std::string& path);
    int CloseAndRemove() override;

    // See KeyedSqlFile::SetIndexSkipping.
    static void SetIndexSkipping(bool enabled) { KeyedSqlFile::SetIndexSkipping(enabled); }
    // See recman::SetDurableWrites.
    static void SetDurableWrites(bool durable);
    // See recman::SetPageLimit.
    static void SetPageLimit(unsigned pages);

protected:
    LockTable& Locks() override { return m_locks; }
    const LockTable& Locks() const override { return m_locks; }

private:
    explicit SqliteRecordFile(std::string path);
    int Connect();

    std::string m_path;
    RecordLocks m_locks;
};

} // namespace recman
