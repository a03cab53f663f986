#pragma once

#include "KeyedSqlFile.h"
#include "LinkFile.h"

#include <memory>
#include <set>
#include <string>

namespace recman {

class PgConnection;

// Record locks of one open server label file: session-level advisory locks of its connection,
// keyed by the label file's number and the record's position. Another connection, here or on
// any machine, is refused at once; a lock goes with Release, with the close of the connection,
// or when the server ends the session of a client that died.
class PgRecordLocks final : public LockTable {
public:
    PgRecordLocks() = default;
    void Attach(PgConnection* connection, int fileId, bool readOnly);

    bool IsReadOnly() const override { return m_readOnly; }
    int Lock(int64_t position) override;
    int LockForWrite(int64_t position, bool& taken) override;
    bool Release(int64_t position) override;
    void ReleaseAll() override;
    std::string LockInRead() const override;
    int LockTakenInRead(int64_t position, bool granted) override;

private:
    // Gives up one hold of the lock of `position` on the server.
    void Unlock(int64_t position);

    PgConnection* m_connection = nullptr;
    int m_fileId = 0;
    bool m_readOnly = false;
    std::set<int64_t> m_held;
};

// A label file kept on a PostgreSQL server and reached through a link file (LinkFile.h): the
// records' table of KeyedSqlFile in the schema "tagdesk", one table per label file, with a
// catalogue of the label files. Each open file has a connection of its own, which is its
// session: its record locks are the session's, and every write is one transaction committed
// synchronously.
class PgRecordFile final : public KeyedSqlFile {
public:
    ~PgRecordFile() override;

    // `linkPath` names a link file.
    static int Open(const std::string& linkPath, std::unique_ptr<RecordFile>& out);
    // Makes the label file the link file at `linkPath` names, afresh (59 when it exists and
    // `replace` is false; 85 when another client has it open).
    static int Create(const std::string& linkPath, const FileSpec& spec, bool replace);
    // Removes the label file the link names, then the link file; false when another client
    // has it open or the server cannot be reached.
    static bool Remove(const std::string& linkPath);

    // Makes the server label file `target` names: 0, 59 when it exists and `replace` is false,
    // 85 when another client has it open, 95 when the server cannot be reached (with its
    // words in `message`), 25 when it cannot be made.
    static int CreateOnServer(const LinkTarget& target, const FileSpec& spec, bool replace,
                              std::string& message);
    // Removes the server label file `target` names: 0 (also when there is none), 85 when
    // another client has it open, 95 when the server cannot be reached.
    static int RemoveFromServer(const LinkTarget& target, std::string& message);

    int CloseAndRemove() override;

    // The words of the last failure to reach a server, in this thread.
    static const std::string& LastServerMessage();

protected:
    LockTable& Locks() override { return m_locks; }
    const LockTable& Locks() const override { return m_locks; }

private:
    PgRecordFile() = default;

    std::string m_linkPath;
    std::unique_ptr<PgConnection> m_connection;
    int m_fileId = 0;
    PgRecordLocks m_locks;
};

// Makes every new label file on one server: Create puts a label file on the server named after
// the file name at the path (without its extension, after `namePrefix`) and writes the link
// file at the path. Open and Remove work as the default backend's, on link files and local
// files alike.
class ServerBackend final : public Backend {
public:
    ServerBackend(std::string connectionUri, std::string namePrefix = {})
        : m_connectionUri(std::move(connectionUri)), m_namePrefix(std::move(namePrefix)) {}
    int Open(const std::string& path, std::unique_ptr<RecordFile>& out) override;
    int Create(const std::string& path, const FileSpec& spec, bool replace) override;
    bool Remove(const std::string& path) override;

    // The server label file a new file at `path` goes to.
    LinkTarget TargetFor(const std::string& path) const;
    // Numbers the label files made, after the prefix, so that files of one name in different
    // folders never meet on the server.
    void NumberNames(bool numbered) { m_numbered = numbered; }

private:
    std::string m_connectionUri;
    std::string m_namePrefix;
    bool m_numbered = false;
    mutable int m_made = 0;
};

} // namespace recman
