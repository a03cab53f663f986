#include "PgRecordFile.h"

#include "PgConnection.h"
#include "RecordLocks.h"
#include "Status.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace recman {

namespace {

constexpr const char* kMagic = "tagdesk record file";
constexpr int kFileVersion = 1;
// The version of the schema "tagdesk" as a whole: the catalogue and the tables' layout. A
// later layout raises it and migrates from the older ones when it meets them.
constexpr int kSchemaVersion = 1;

// Advisory lock keys: (file number, position) for records; (0, file number) for "this label
// file is open", held shared by every client that has it open and exclusively by one that
// removes it; (0, 0) while the catalogue is changed. File numbers start at 1.
constexpr int kCatalogueClass = 0;

thread_local std::string t_lastMessage;

std::string TableOf(int fileId) {
    return "tagdesk.records_" + std::to_string(fileId);
}

// The statements that make the schema when a server first holds a label file. They run under
// the catalogue's lock, so two first users never make it twice.
constexpr const char* kSchemaSql =
    "CREATE SCHEMA IF NOT EXISTS tagdesk;"
    "CREATE TABLE IF NOT EXISTS tagdesk.schema_version(version integer NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tagdesk.label_files("
    " id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " name text NOT NULL UNIQUE,"
    " magic text NOT NULL,"
    " version integer NOT NULL,"
    " spec bytea NOT NULL,"
    " created timestamptz NOT NULL DEFAULT now())";

std::vector<std::string> TableStatements(int fileId, const FileSpec& spec) {
    const std::string table = TableOf(fileId);
    std::string create =
        "CREATE TABLE " + table +
        "(pos bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, data bytea NOT NULL";
    for (size_t k = 0; k < spec.keys.size(); ++k) {
        create += ", k" + std::to_string(k) + " bytea NOT NULL";
    }
    create += ")";
    std::vector<std::string> statements{create};
    for (size_t k = 0; k < spec.keys.size(); ++k) {
        const std::string column = "k" + std::to_string(k);
        const std::string index = "records_" + std::to_string(fileId) + "_" + column;
        if (spec.keys[k].AllowsDuplicates()) {
            statements.push_back("CREATE INDEX " + index + " ON " + table + "(" + column +
                                 ", pos)");
        } else {
            statements.push_back("CREATE UNIQUE INDEX " + index + " ON " + table + "(" + column +
                                 ")");
        }
    }
    return statements;
}

int ConnectTo(const LinkTarget& target, std::unique_ptr<PgConnection>& out, std::string& message) {
    const int status = PgConnection::Connect(target.connectionUri, out, message);
    if (status != Status::Success) {
        t_lastMessage = message;
    }
    return status;
}

// Runs `sql` (prepared on the server, for one that runs often) and reads one integer: 0 and
// the value, or a status.
int QueryInt(PgConnection& connection, const std::string& sql, const std::vector<PgParam>& params,
             int64_t& value, bool& found, bool prepared = false) {
    PgResult result;
    const int status = prepared ? connection.ExecPrepared(sql, params, result)
                                : connection.Exec(sql, params, result);
    found = status == Status::Success && result.Rows() > 0 && !result.IsNull(0, 0);
    value = found ? result.Int(0, 0) : 0;
    return status;
}

// Whether the schema exists, and with a version we know. 0 and `exists`, or 30 for a schema of
// a later version, or the failure's status.
int CheckSchema(PgConnection& connection, bool& exists) {
    int64_t value = 0;
    bool found = false;
    int status = QueryInt(connection,
                          "SELECT 1 WHERE to_regclass('tagdesk.label_files') IS NOT NULL "
                          "AND to_regclass('tagdesk.schema_version') IS NOT NULL",
                          {}, value, found);
    exists = found;
    if (status != Status::Success || !exists) {
        return status;
    }
    status =
        QueryInt(connection, "SELECT max(version) FROM tagdesk.schema_version", {}, value, found);
    if (status != Status::Success) {
        return status;
    }
    return found && value == kSchemaVersion ? Status::Success : Status::NotAnEngineFile;
}

// Within a transaction: takes the catalogue's lock and makes the schema when it is missing.
int PrepareSchema(PgConnection& connection) {
    int status = connection.Exec("SELECT pg_advisory_xact_lock(0, 0)");
    bool exists = false;
    if (status == Status::Success) {
        status = CheckSchema(connection, exists);
    }
    if (status == Status::Success && !exists) {
        status = connection.ExecScript(kSchemaSql);
        if (status == Status::Success) {
            status = connection.Exec("INSERT INTO tagdesk.schema_version VALUES(" +
                                     std::to_string(kSchemaVersion) + ")");
        }
    }
    return status;
}

// The number of the label file `name`: 0 and `fileId` (0 when there is none), or a status.
int FindLabelFile(PgConnection& connection, const std::string& name, int& fileId) {
    int64_t value = 0;
    bool found = false;
    const int status = QueryInt(connection, "SELECT id FROM tagdesk.label_files WHERE name = $1",
                                {PgParam::Text(name)}, value, found);
    fileId = found ? static_cast<int>(value) : 0;
    return status;
}

// Within a transaction holding the catalogue's lock: drops the label file `fileId`, unless
// another client has it open (85).
int DropLabelFile(PgConnection& connection, int fileId) {
    int64_t value = 0;
    bool found = false;
    // Our own shared "open" lock (when we hold one) does not stand in the way of this one.
    int status =
        QueryInt(connection, "SELECT pg_try_advisory_xact_lock(0, CAST($1 AS integer))::int",
                 {PgParam::Int(fileId)}, value, found);
    if (status != Status::Success) {
        return status;
    }
    if (!found || value == 0) {
        return Status::FileInUse;
    }
    status = connection.Exec("DROP TABLE IF EXISTS " + TableOf(fileId));
    if (status == Status::Success) {
        status = connection.Exec("DELETE FROM tagdesk.label_files WHERE id = $1",
                                 {PgParam::Int(fileId)});
    }
    return status;
}

int Finish(PgConnection& connection, int status) {
    if (status == Status::Success) {
        return connection.Exec("COMMIT");
    }
    connection.Exec("ROLLBACK");
    return status;
}

// One run of a statement. Its "?N" parameters become "$1".."$K" in the order of their numbers,
// only those the text uses; rows come all at once, or for a stream through a cursor a batch at
// a time, so that a walk that stops early reads little more than it needs.
class PgQuery final : public SqlQuery {
public:
    PgQuery(PgConnection& connection, const std::string& sql, bool stream, bool inTransaction,
            int cursorNumber)
        : m_connection(connection), m_stream(stream), m_inTransaction(inTransaction),
          m_cursor("tagdesk_cursor_" + std::to_string(cursorNumber)) {
        Translate(sql);
    }
    ~PgQuery() override {
        if (m_declared && m_connection.Healthy()) {
            m_connection.Exec(m_ownTransaction ? "COMMIT" : "CLOSE " + m_cursor);
        }
    }
    PgQuery(const PgQuery&) = delete;
    PgQuery& operator=(const PgQuery&) = delete;

    void BindInt(int index, int64_t value) override { Set(index, PgParam::Int(value)); }
    void BindBytes(int index, std::span<const uint8_t> bytes) override {
        Set(index, PgParam::Bytes(bytes));
    }
    int Next(bool& row) override {
        row = false;
        if (!m_started) {
            m_started = true;
            if (const int status = Start()) {
                return m_failed = status;
            }
        }
        if (m_failed) {
            return m_failed;
        }
        if (m_row + 1 >= m_result.Rows() && m_stream && !m_exhausted) {
            if (const int status = Fetch()) {
                return m_failed = status;
            }
        }
        ++m_row;
        row = m_row < m_result.Rows();
        return Status::Success;
    }
    int64_t Int(int column) const override { return m_result.Int(m_row, column); }
    std::span<const uint8_t> Bytes(int column) const override {
        const std::string_view bytes = m_result.Bytes(m_row, column);
        return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
    }
    int64_t Changes() const override { return m_result.AffectedRows(); }

private:
    void Translate(const std::string& sql) {
        // The parameters "?N" of the text, each with where it starts and ends.
        struct Mark {
            size_t at, end;
            int number;
        };
        std::vector<Mark> marks;
        for (size_t i = 0; i < sql.size(); ++i) {
            size_t end = i + 1;
            while (sql[i] == '?' && end < sql.size() && sql[end] >= '0' && sql[end] <= '9' &&
                   end - i <= 4) {
                ++end;
            }
            if (end > i + 1) {
                marks.push_back({i, end, std::stoi(sql.substr(i + 1, end - i - 1))});
                i = end - 1;
            }
        }
        // The numbers used, in order, become $1, $2...
        std::map<int, int> numbers;
        for (const Mark& mark : marks) {
            numbers[mark.number] = 0;
        }
        int next = 1;
        for (auto& [number, renumbered] : numbers) {
            renumbered = next++;
            m_used.push_back(number);
        }
        size_t from = 0;
        for (const Mark& mark : marks) {
            m_sql.append(sql, from, mark.at - from);
            m_sql += "$" + std::to_string(numbers[mark.number]);
            from = mark.end;
        }
        m_sql.append(sql, from, std::string::npos);
        m_params.assign(m_used.size(), PgParam::Null());
    }
    void Set(int index, PgParam value) {
        const auto it = std::find(m_used.begin(), m_used.end(), index);
        if (it != m_used.end()) {
            m_params[static_cast<size_t>(it - m_used.begin())] = std::move(value);
        }
    }
    int Start() {
        if (!m_stream) {
            return m_connection.ExecPrepared(m_sql, m_params, m_result);
        }
        if (!m_inTransaction) {
            if (const int status = m_connection.Exec("BEGIN ISOLATION LEVEL REPEATABLE READ "
                                                     "READ ONLY")) {
                return status;
            }
            m_ownTransaction = true;
        }
        const int status =
            m_connection.Exec("DECLARE " + m_cursor + " NO SCROLL CURSOR FOR " + m_sql, m_params);
        if (status != Status::Success) {
            if (m_ownTransaction) {
                m_connection.Exec("ROLLBACK");
            }
            return status;
        }
        m_declared = true;
        return Fetch();
    }
    int Fetch() {
        const int status = m_connection.Exec(
            "FETCH " + std::to_string(m_batch) + " FROM " + m_cursor, {}, m_result);
        if (status != Status::Success) {
            return status;
        }
        m_exhausted = m_result.Rows() < m_batch;
        m_batch = std::min(m_batch * 4, 16384);
        m_row = -1;
        return Status::Success;
    }

    PgConnection& m_connection;
    const bool m_stream;
    const bool m_inTransaction;
    const std::string m_cursor;
    std::string m_sql;
    std::vector<int> m_used;
    std::vector<PgParam> m_params;
    PgResult m_result;
    int m_row = -1;
    int m_batch = 64;
    bool m_started = false;
    bool m_declared = false;
    bool m_ownTransaction = false;
    bool m_exhausted = false;
    int m_failed = Status::Success;
};

class PgSession final : public SqlSession {
public:
    PgSession(PgConnection& connection, int fileId)
        : m_connection(connection), m_table(TableOf(fileId)) {}

    const std::string& Table() const override { return m_table; }
    Query Run(const std::string& sql, bool stream) override {
        return Query(
            std::make_unique<PgQuery>(m_connection, sql, stream, m_inTransaction, ++m_cursors));
    }
    int Begin(bool write) override {
        // A read sees one state of the file from its first statement to its last, as the
        // statements of one walk must.
        const int status =
            m_connection.Exec(write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        m_inTransaction = status == Status::Success;
        return status;
    }
    int Commit() override {
        m_inTransaction = false;
        const int status = m_connection.Exec("COMMIT");
        if (status != Status::Success) {
            m_connection.Exec("ROLLBACK");
        }
        return status;
    }
    void Rollback() override {
        m_inTransaction = false;
        m_connection.Exec("ROLLBACK");
    }
    int CheckStorage(std::vector<std::string>& problems) override {
        // The server keeps its own storage sound; what we can see is whether our table is ours.
        int64_t value = 0;
        bool found = false;
        const int status =
            QueryInt(m_connection, "SELECT (to_regclass(CAST($1 AS text)) IS NOT NULL)::int",
                     {PgParam::Text(m_table)}, value, found);
        if (status == Status::Success && (!found || value == 0)) {
            problems.push_back("Storage: the table of the label file is missing.");
        }
        return status;
    }

private:
    PgConnection& m_connection;
    const std::string m_table;
    bool m_inTransaction = false;
    int m_cursors = 0;
};

int32_t LockKey(int64_t position) {
    return static_cast<int32_t>(static_cast<uint32_t>(position));
}

} // namespace

void PgRecordLocks::Attach(PgConnection* connection, int fileId, bool readOnly) {
    m_connection = connection;
    m_fileId = fileId;
    m_readOnly = readOnly;
}

int PgRecordLocks::Lock(int64_t position) {
    if (m_held.count(position)) {
        return Status::Success;
    }
    // A reader's lock is a shared one: it keeps the writers out and lets other readers in.
    const std::string sql =
        m_readOnly
            ? "SELECT pg_try_advisory_lock_shared(CAST($1 AS integer), CAST($2 AS integer))::int"
            : "SELECT pg_try_advisory_lock(CAST($1 AS integer), CAST($2 AS integer))::int";
    int64_t granted = 0;
    bool found = false;
    const int status =
        QueryInt(*m_connection, sql, {PgParam::Int(m_fileId), PgParam::Int(LockKey(position))},
                 granted, found, true);
    if (status != Status::Success) {
        return status;
    }
    if (!found || granted == 0) {
        return Status::RecordInUse;
    }
    m_held.insert(position);
    return Status::Success;
}

int PgRecordLocks::LockForWrite(int64_t position, bool& taken) {
    taken = false;
    if (m_held.count(position)) {
        return Status::Success;
    }
    const int status = Lock(position);
    taken = status == Status::Success;
    return status;
}

bool PgRecordLocks::Release(int64_t position) {
    if (!m_held.erase(position)) {
        return false;
    }
    Unlock(position);
    return true;
}

void PgRecordLocks::Unlock(int64_t position) {
    const std::string sql =
        m_readOnly ? "SELECT pg_advisory_unlock_shared(CAST($1 AS integer), CAST($2 AS integer))"
                   : "SELECT pg_advisory_unlock(CAST($1 AS integer), CAST($2 AS integer))";
    // When the connection is gone, so is the lock.
    PgResult ignored;
    m_connection->ExecPrepared(sql, {PgParam::Int(m_fileId), PgParam::Int(LockKey(position))},
                               ignored);
}

std::string PgRecordLocks::LockInRead() const {
    // The lock's second number is the position's low 32 bits, as LockKey makes it.
    return std::string(m_readOnly ? "pg_try_advisory_lock_shared(" : "pg_try_advisory_lock(") +
           std::to_string(m_fileId) + ", CAST(CAST(pos AS bit(32)) AS integer))::int";
}

int PgRecordLocks::LockTakenInRead(int64_t position, bool granted) {
    if (!granted) {
        return Status::RecordInUse;
    }
    // A lock held already was taken a second time: the server counts holds, we do not.
    if (!m_held.insert(position).second) {
        Unlock(position);
    }
    return Status::Success;
}

void PgRecordLocks::ReleaseAll() {
    while (!m_held.empty()) {
        Release(*m_held.begin());
    }
}

const std::string& PgRecordFile::LastServerMessage() {
    return t_lastMessage;
}

PgRecordFile::~PgRecordFile() {
    Detach();
    // The server ends a closed session's locks only when it gets round to it; given back here,
    // they are free for the next one to ask, as a closed file's are on a disk.
    if (m_connection && m_connection->Healthy()) {
        m_connection->Exec("SELECT pg_advisory_unlock_all()");
    }
    m_connection.reset();
}

int PgRecordFile::Open(const std::string& linkPath, std::unique_ptr<RecordFile>& out) {
    LinkTarget target;
    if (const int status = ReadLinkFile(linkPath, target)) {
        return status;
    }
    std::unique_ptr<PgRecordFile> file(new PgRecordFile());
    file->m_linkPath = linkPath;
    std::string message;
    if (const int status = ConnectTo(target, file->m_connection, message)) {
        return status;
    }
    PgConnection& connection = *file->m_connection;
    bool exists = false;
    if (const int status = CheckSchema(connection, exists)) {
        return status;
    }
    if (!exists) {
        return Status::FileNotFound;
    }
    PgResult row;
    int status = connection.Exec(
        "SELECT id, magic, version, spec, to_regclass('tagdesk.records_' || id) IS NOT NULL "
        "FROM tagdesk.label_files WHERE name = $1",
        {PgParam::Text(target.labelFile)}, row);
    if (status != Status::Success) {
        return status;
    }
    if (row.Rows() == 0) {
        return Status::FileNotFound;
    }
    const std::string_view spec = row.Bytes(0, 3);
    FileSpec parsed;
    if (row.Text(0, 1) != kMagic || row.Int(0, 2) != kFileVersion || row.Int(0, 4) == 0 ||
        FileSpec::Parse({reinterpret_cast<const uint8_t*>(spec.data()), spec.size()}, parsed) !=
            Status::Success) {
        return Status::NotAnEngineFile;
    }
    file->m_fileId = static_cast<int>(row.Int(0, 0));
    // Held shared while the file is open; one who removes the file holds it alone.
    int64_t value = 0;
    bool found = false;
    status = QueryInt(connection, "SELECT pg_try_advisory_lock_shared(0, CAST($1 AS integer))::int",
                      {PgParam::Int(file->m_fileId)}, value, found);
    if (status != Status::Success) {
        return status;
    }
    if (!found || value == 0) {
        return Status::FileInUse;
    }
    status = QueryInt(connection,
                      "SELECT (has_table_privilege(CAST($1 AS text), 'INSERT') AND "
                      "has_table_privilege(CAST($1 AS text), 'UPDATE') AND "
                      "has_table_privilege(CAST($1 AS text), 'DELETE'))::int",
                      {PgParam::Text(TableOf(file->m_fileId))}, value, found);
    if (status != Status::Success) {
        return status;
    }
    const bool mayWrite = found && value != 0 && !RecordLocks::ReadOnlyOpens();
    file->m_locks.Attach(file->m_connection.get(), file->m_fileId, !mayWrite);
    file->Attach(std::make_unique<PgSession>(connection, file->m_fileId), std::move(parsed));
    out = std::move(file);
    return Status::Success;
}

int PgRecordFile::CreateOnServer(const LinkTarget& target, const FileSpec& spec, bool replace,
                                 std::string& message) {
    std::unique_ptr<PgConnection> connection;
    if (const int status = ConnectTo(target, connection, message)) {
        return status;
    }
    int status = connection->Exec("BEGIN");
    if (status == Status::Success) {
        status = PrepareSchema(*connection);
    }
    int existing = 0;
    if (status == Status::Success) {
        status = FindLabelFile(*connection, target.labelFile, existing);
    }
    if (status == Status::Success && existing != 0) {
        status = replace ? DropLabelFile(*connection, existing) : Status::FileAlreadyExists;
    }
    int64_t fileId = 0;
    if (status == Status::Success) {
        const auto block = spec.Serialize();
        bool found = false;
        status = QueryInt(
            *connection,
            "INSERT INTO tagdesk.label_files(name, magic, version, spec) "
            "VALUES($1, $2, $3, $4) RETURNING id",
            {PgParam::Text(target.labelFile), PgParam::Text(kMagic), PgParam::Int(kFileVersion),
             PgParam::Bytes(
                 std::string_view(reinterpret_cast<const char*>(block.data()), block.size()))},
            fileId, found);
        if (status == Status::Success && !found) {
            status = Status::CreateError;
        }
    }
    if (status == Status::Success) {
        for (const std::string& statement : TableStatements(static_cast<int>(fileId), spec)) {
            if ((status = connection->Exec(statement)) != Status::Success) {
                break;
            }
        }
    }
    // Nothing of a label file that could not be made whole stays behind: the transaction
    // holds all of it.
    status = Finish(*connection, status);
    if (status == Status::ServerNotReachable) {
        message = connection->LastError();
        t_lastMessage = message;
    }
    if (status == Status::Success || status == Status::FileAlreadyExists ||
        status == Status::FileInUse || status == Status::ServerNotReachable ||
        status == Status::DiskFull) {
        return status;
    }
    message = connection->LastError();
    return Status::CreateError;
}

int PgRecordFile::RemoveFromServer(const LinkTarget& target, std::string& message) {
    std::unique_ptr<PgConnection> connection;
    if (const int status = ConnectTo(target, connection, message)) {
        return status;
    }
    bool exists = false;
    int status = CheckSchema(*connection, exists);
    if (status != Status::Success || !exists) {
        return status;
    }
    status = connection->Exec("BEGIN");
    if (status == Status::Success) {
        status = connection->Exec("SELECT pg_advisory_xact_lock(0, 0)");
    }
    int fileId = 0;
    if (status == Status::Success) {
        status = FindLabelFile(*connection, target.labelFile, fileId);
    }
    if (status == Status::Success && fileId != 0) {
        status = DropLabelFile(*connection, fileId);
    }
    status = Finish(*connection, status);
    if (status != Status::Success) {
        message = connection->LastError();
    }
    return status;
}

int PgRecordFile::Create(const std::string& linkPath, const FileSpec& spec, bool replace) {
    LinkTarget target;
    if (const int status = ReadLinkFile(linkPath, target)) {
        return status == Status::FileNotFound ? Status::CreateError : status;
    }
    std::string message;
    return CreateOnServer(target, spec, replace, message);
}

bool PgRecordFile::Remove(const std::string& linkPath) {
    LinkTarget target;
    if (ReadLinkFile(linkPath, target) != Status::Success) {
        return false;
    }
    std::string message;
    if (RemoveFromServer(target, message) != Status::Success) {
        return false;
    }
    return ::unlink(linkPath.c_str()) == 0;
}

int PgRecordFile::CloseAndRemove() {
    if (m_locks.IsReadOnly()) {
        return Status::AccessDenied;
    }
    PgConnection& connection = *m_connection;
    int status = connection.Exec("BEGIN");
    if (status == Status::Success) {
        status = connection.Exec("SELECT pg_advisory_xact_lock(0, 0)");
    }
    if (status == Status::Success) {
        status = DropLabelFile(connection, m_fileId);
    }
    status = Finish(connection, status);
    Detach();
    m_connection.reset();
    if (status == Status::FileInUse) {
        return Status::FileInUse;
    }
    if (status != Status::Success) {
        return Status::IoError;
    }
    // The label file is gone; the link to it goes with it.
    return ::unlink(m_linkPath.c_str()) == 0 ? Status::Success : Status::IoError;
}

LinkTarget ServerBackend::TargetFor(const std::string& path) const {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    LinkTarget target;
    target.connectionUri = m_connectionUri;
    target.labelFile = m_namePrefix + name;
    return target;
}

int ServerBackend::Open(const std::string& path, std::unique_ptr<RecordFile>& out) {
    return DefaultBackend().Open(path, out);
}

int ServerBackend::Create(const std::string& path, const FileSpec& spec, bool replace) {
    if (!replace && ::access(path.c_str(), F_OK) == 0) {
        return Status::FileAlreadyExists;
    }
    LinkTarget target = TargetFor(path);
    if (m_numbered) {
        target.labelFile = m_namePrefix + std::to_string(++m_made) + "_" +
                           target.labelFile.substr(m_namePrefix.size());
    }
    std::string message;
    if (const int status = PgRecordFile::CreateOnServer(target, spec, replace, message)) {
        return status;
    }
    const int status = WriteLinkFile(path, target, replace);
    if (status != Status::Success) {
        // No label file without its link.
        PgRecordFile::RemoveFromServer(target, message);
    }
    return status;
}

bool ServerBackend::Remove(const std::string& path) {
    return DefaultBackend().Remove(path);
}

} // namespace recman
