#include "SqliteRecordFile.h"

#include "RecordLocks.h"
#include "SqliteStatement.h"
#include "Status.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace recman {

namespace {

// Marks our databases in the SQLite header (offset 68), so that a foreign database is told
// apart before any SQL runs on it.
constexpr uint32_t kApplicationId = 0x54474452; // "TGDR"
constexpr int kSchemaVersion = 1;
constexpr const char* kMagic = "tagdesk record file";
constexpr int kBusyTimeoutMs = 15000;
constexpr const char* kTemporaryInfix = ".new-";

std::atomic<bool> g_durableWrites{true};
std::atomic<unsigned> g_pageLimit{0};

std::string JournalPathOf(const std::string& path) {
    return path + "-journal";
}

int MapError(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return Status::Success;
    case SQLITE_FULL:
        return Status::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Status::FileInUse;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Status::AccessDenied;
    case SQLITE_CONSTRAINT:
        return Status::DuplicateKey;
    default:
        return Status::IoError;
    }
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Tells whether the first bytes of the file open on `fd` are the header of one of our files.
// Our files are always in rollback-journal mode (read and write versions 1); a file in WAL mode
// is someone else's, and opening it as ours would rewrite its header.
int CheckHeader(int fd) {
    uint8_t header[100] = {};
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    if (n != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0 || header[18] != 1 ||
        header[19] != 1) {
        return Status::NotAnEngineFile;
    }
    const uint32_t id = uint32_t{header[68]} << 24 | uint32_t{header[69]} << 16 |
                        uint32_t{header[70]} << 8 | header[71];
    return id == kApplicationId ? Status::Success : Status::NotAnEngineFile;
}

// 0 when `path` names a regular file (through any links), 12 when there is none, 30 when it is
// something else.
int CheckIsFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? Status::FileNotFound : Status::PermissionError;
    }
    return S_ISREG(st.st_mode) ? Status::Success : Status::NotAnEngineFile;
}

// Whether `path` still names the file open on `fd`.
bool SameFile(int fd, const std::string& path) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

int Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// What a connection that writes needs: a label file is a document that is copied and carried
// around, so everything lives in the one file (rollback journal, the default mode, which the
// header check holds every file to), and a commit is on the disk, folder entry of the journal
// included, before it is reported.
// `pageLimit`: the test seam's limit as it stood when the file was opened; 0 for none.
int ApplyWriteSettings(sqlite3* db, unsigned pageLimit) {
    int rc = Exec(db, g_durableWrites ? "PRAGMA synchronous=EXTRA" : "PRAGMA synchronous=OFF");
    if (rc == SQLITE_OK && pageLimit != 0) {
        rc = Exec(db, "PRAGMA max_page_count=" + std::to_string(pageLimit));
    }
    return rc;
}

std::string Column(size_t key) {
    return "k" + std::to_string(key);
}

// The statements that make a file's tables and indexes. SQLite keeps their text in the schema,
// and an open compares the schema with them, so their wording must never change.
std::vector<std::string> SchemaStatements(const FileSpec& spec) {
    std::string table = "CREATE TABLE records(pos INTEGER PRIMARY KEY AUTOINCREMENT, "
                        "data BLOB NOT NULL";
    for (size_t k = 0; k < spec.keys.size(); ++k) {
        table += ", " + Column(k) + " BLOB NOT NULL";
    }
    table += ")";
    std::vector<std::string> statements{table};
    for (size_t k = 0; k < spec.keys.size(); ++k) {
        if (spec.keys[k].AllowsDuplicates()) {
            statements.push_back("CREATE INDEX records_" + Column(k) + " ON records(" + Column(k) +
                                 ", pos)");
        } else {
            statements.push_back("CREATE UNIQUE INDEX records_" + Column(k) + " ON records(" +
                                 Column(k) + ")");
        }
    }
    statements.push_back("CREATE TABLE recman_file(id INTEGER PRIMARY KEY CHECK (id = 1), magic "
                         "TEXT NOT NULL, version INTEGER NOT NULL, spec BLOB NOT NULL)");
    return statements;
}

std::string SchemaSql(const FileSpec& spec) {
    std::string sql;
    for (const auto& statement : SchemaStatements(spec)) {
        sql += statement + ";";
    }
    return sql;
}

// Whether the file's schema is exactly the one we make for `spec`: no table, index, trigger or
// view of anyone else's, none of ours changed.
bool HasOurSchema(sqlite3* db, const FileSpec& spec) {
    std::vector<std::string> expected = SchemaStatements(spec);
    expected.push_back("CREATE TABLE sqlite_sequence(name,seq)");
    std::vector<std::string> found;
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema", -1, &query, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(query)) == SQLITE_ROW) {
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        found.emplace_back(sql ? sql : "");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(query);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    return rc == SQLITE_DONE && found == expected;
}

// Builds a new file at `path`, which must not exist yet.
int BuildFile(const std::string& path, const FileSpec& spec) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = ApplyWriteSettings(db, g_pageLimit);
    }
    if (rc == SQLITE_OK) {
        rc = Exec(db, "PRAGMA application_id=" + std::to_string(kApplicationId) +
                          ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";BEGIN;" +
                          SchemaSql(spec));
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* insert = nullptr;
        rc = sqlite3_prepare_v2(db, "INSERT INTO recman_file VALUES(1, ?1, ?2, ?3)", -1, &insert,
                                nullptr);
        const auto block = spec.Serialize();
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(insert, 1, kMagic, -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, kSchemaVersion);
            sqlite3_bind_blob(insert, 3, block.data(), static_cast<int>(block.size()),
                              SQLITE_STATIC);
            rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
        sqlite3_finalize(insert);
    }
    if (rc == SQLITE_OK) {
        rc = Exec(db, "COMMIT");
    }
    sqlite3_close(db);
    return rc == SQLITE_OK
               ? Status::Success
               : (MapError(rc) == Status::DiskFull ? Status::DiskFull : Status::CreateError);
}

// A new name beside `path` that no file has yet; the file is made empty so no one else takes
// it, and `fd` holds it marked as being made until the caller closes it.
std::string MakeTemporaryBeside(const std::string& path, int& fd) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            path + kTemporaryInfix + std::to_string(random() % 1000000000u);
        fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            RecordLocks::MarkInUse(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return {};
}

// Removes the half-made files that makers of `path` killed on the way left behind; a file
// still being made is marked by its maker and stays.
void RemoveAbandonedTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + kTemporaryInfix;
    std::error_code error;
    std::filesystem::directory_iterator folder(
        target.has_parent_path() ? target.parent_path() : std::filesystem::path("."), error);
    for (; !error && folder != std::filesystem::directory_iterator(); folder.increment(error)) {
        const std::string name = folder->path().filename().string();
        const std::string rest = name.substr(std::min(name.size(), prefix.size()));
        if (name.compare(0, prefix.size(), prefix) == 0 && !rest.empty() &&
            rest.find_first_not_of("0123456789") == std::string::npos &&
            RecordLocks::IsAbandoned(folder->path().string())) {
            ::unlink(JournalPathOf(folder->path().string()).c_str());
            ::unlink(folder->path().c_str());
        }
    }
}

// Reads the file specification kept in the file and makes sure the file holds exactly the
// tables and indexes we make for it. 30 when it does not; a damaged file is not one we can work
// on, whatever its header says.
int ReadSpec(sqlite3* db, FileSpec& spec) {
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT magic, version, spec FROM recman_file WHERE id = 1", -1,
                                &query, nullptr);
    int status = Status::NotAnEngineFile;
    if (rc == SQLITE_OK && (rc = sqlite3_step(query)) == SQLITE_ROW) {
        const auto* magic = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        const auto* block = static_cast<const uint8_t*>(sqlite3_column_blob(query, 2));
        const size_t size = static_cast<size_t>(sqlite3_column_bytes(query, 2));
        if (magic && std::strcmp(magic, kMagic) == 0 &&
            sqlite3_column_int(query, 1) == kSchemaVersion &&
            FileSpec::Parse({block, size}, spec) == Status::Success && HasOurSchema(db, spec)) {
            status = Status::Success;
        }
    } else if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_CANTOPEN ||
               (rc & 0xFF) == SQLITE_READONLY) {
        // Locked for longer than we wait, or a journal that needs playing back where we may not
        // write: the file may well be sound.
        status = (rc & 0xFF) == SQLITE_BUSY ? Status::FileInUse : Status::PermissionError;
    }
    sqlite3_finalize(query);
    return status;
}

// One use of a cached statement; see StatementUse.
class SqliteQuery final : public SqlQuery {
public:
    SqliteQuery(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_use(statement) {
        m_prepareStatus = statement ? Status::Success : MapError(sqlite3_errcode(db));
        if (m_prepareStatus == Status::Success && statement == nullptr) {
            m_prepareStatus = Status::IoError;
        }
    }
    void BindInt(int index, int64_t value) override { m_use.Bind(index, value); }
    void BindBytes(int index, std::span<const uint8_t> bytes) override { m_use.Bind(index, bytes); }
    int Next(bool& row) override {
        row = false;
        if (m_prepareStatus != Status::Success) {
            return m_prepareStatus;
        }
        const int rc = m_use.Step();
        if (rc == SQLITE_ROW) {
            row = true;
            return Status::Success;
        }
        return rc == SQLITE_DONE ? Status::Success : MapError(rc);
    }
    int64_t Int(int column) const override { return m_use.Int(column); }
    std::span<const uint8_t> Bytes(int column) const override { return m_use.Blob(column); }
    int64_t Changes() const override { return sqlite3_changes64(m_db); }

private:
    sqlite3* m_db;
    StatementUse m_use;
    int m_prepareStatus;
};

// The connection of one open file to its database.
class SqliteSession final : public SqlSession {
public:
    SqliteSession(sqlite3* db, unsigned pageLimit)
        : m_db(db), m_statements(db), m_pageLimit(pageLimit) {}
    ~SqliteSession() override {
        m_statements.Clear();
        sqlite3_close(m_db);
    }
    SqliteSession(const SqliteSession&) = delete;
    SqliteSession& operator=(const SqliteSession&) = delete;

    const std::string& Table() const override { return m_table; }
    Query Run(const std::string& sql, bool /*stream*/) override {
        // SQLite hands rows out as it steps to them anyway.
        return Query(std::make_unique<SqliteQuery>(m_db, m_statements.Get(sql)));
    }
    int Begin(bool write) override {
        if (write && !m_writesPrepared) {
            if (const int rc = ApplyWriteSettings(m_db, m_pageLimit); rc != SQLITE_OK) {
                return MapError(rc);
            }
            m_writesPrepared = true;
        }
        return Simple(write ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    int Commit() override {
        const int status = Simple("COMMIT");
        if (status != Status::Success) {
            Rollback();
        }
        return status;
    }
    void Rollback() override {
        if (!sqlite3_get_autocommit(m_db)) {
            Simple("ROLLBACK");
        }
    }
    void PrepareForBatchReads() override {
        // Batch reads walk a key's order, which visits the records' pages out of order: keep the
        // pages cached between calls (the cache is dropped when another connection changes the
        // file).
        if (!m_batchReadsPrepared) {
            m_batchReadsPrepared = Simple("PRAGMA cache_size=-65536") == Status::Success;
        }
    }
    // Reading every record whole goes faster from a memory map; opening one costs more than a
    // small read gains, so the map lasts only for the walk.
    void StartWholeRecordReads() override { Simple("PRAGMA mmap_size=1073741824"); }
    void EndWholeRecordReads() override { Simple("PRAGMA mmap_size=0"); }
    int CheckStorage(std::vector<std::string>& problems) override {
        Query use = Run("PRAGMA integrity_check", false);
        bool row = false;
        int status;
        while ((status = use.Next(row)) == Status::Success && row) {
            const std::string line = use.BlobString(0);
            if (line != "ok") {
                problems.push_back("Storage: " + line);
            }
        }
        if (status != Status::Success) {
            problems.push_back(
                "The file is damaged: " + std::string(sqlite3_errstr(sqlite3_errcode(m_db))) + ".");
        }
        return Status::Success;
    }

private:
    int Simple(const char* sql) {
        bool row = false;
        return Run(sql, false).Next(row);
    }

    sqlite3* m_db;
    StatementCache m_statements;
    const std::string m_table = "records";
    unsigned m_pageLimit; // the test seam's page limit when the file was opened
    bool m_writesPrepared = false;
    bool m_batchReadsPrepared = false;
};

} // namespace

void SqliteRecordFile::SetDurableWrites(bool durable) {
    g_durableWrites = durable;
}

void SqliteRecordFile::SetPageLimit(unsigned pages) {
    g_pageLimit = pages;
}

SqliteRecordFile::SqliteRecordFile(std::string path) : m_path(std::move(path)) {}

SqliteRecordFile::~SqliteRecordFile() {
    Detach();
    m_locks.Close(); // only now: closing it earlier would drop SQLite's own locks
}

int SqliteRecordFile::Open(const std::string& path, std::unique_ptr<RecordFile>& out) {
    if (const int status = CheckIsFile(path)) {
        return status;
    }
    std::unique_ptr<SqliteRecordFile> file(new SqliteRecordFile(path));
    if (const int status = file->Connect()) {
        return status;
    }
    out = std::move(file);
    return Status::Success;
}

// Opens the file, making sure before anything is written to it that it is one of ours: our
// header and exactly our schema.
int SqliteRecordFile::Connect() {
    if (const int status = m_locks.Open(m_path)) {
        return status;
    }
    if (const int status = CheckHeader(m_locks.Descriptor())) {
        return status;
    }
    const int flags =
        (m_locks.IsReadOnly() ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return Status::PermissionError;
    }
    auto session = std::make_unique<SqliteSession>(db, g_pageLimit);
    // The locks must be on the very file SQLite opened, not on one that took its name since.
    if (!SameFile(m_locks.Descriptor(), m_path)) {
        return Status::FileInUse;
    }
    // Nothing in a file may run code of its own: no triggers or views from the schema, no
    // writes to the schema through SQL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    FileSpec spec;
    if (const int status = ReadSpec(db, spec)) {
        return status;
    }
    // The schema is exactly ours, so every statement we build compiles against it; one that
    // did not would fail its command with an error, never run. The settings for writes and for
    // batch reads are made when they are first needed: an open that only counts or shows a
    // label needs neither.
    Attach(std::move(session), std::move(spec));
    return Status::Success;
}

int SqliteRecordFile::Create(const std::string& path, const FileSpec& spec, bool replace) {
    if (!replace && ::access(path.c_str(), F_OK) == 0) {
        return Status::FileAlreadyExists;
    }
    RemoveAbandonedTemporaries(path);
    int fd = -1;
    const std::string temporary = MakeTemporaryBeside(path, fd);
    if (temporary.empty()) {
        return Status::CreateError;
    }
    int status = BuildFile(temporary, spec);
    if (status == Status::Success) {
        if (replace) {
            // A journal left by the old file must never be played back into the new one.
            ::unlink(JournalPathOf(path).c_str());
            if (::rename(temporary.c_str(), path.c_str()) != 0) {
                status = Status::CreateError;
            }
        } else if (::link(temporary.c_str(), path.c_str()) != 0) {
            status = errno == EEXIST ? Status::FileAlreadyExists : Status::CreateError;
        }
    }
    ::unlink(temporary.c_str());
    ::unlink(JournalPathOf(temporary).c_str());
    ::close(fd); // SQLite has closed the file: no lock of its own is dropped
    SyncFolderOf(path);
    return status;
}

bool SqliteRecordFile::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        return false;
    }
    ::unlink(JournalPathOf(path).c_str());
    SyncFolderOf(path);
    return true;
}

int SqliteRecordFile::CloseAndRemove() {
    if (m_locks.IsReadOnly()) {
        return Status::AccessDenied;
    }
    // Holding the "open" byte alone keeps every other program from opening the file until it is
    // gone, and tells that none has it open now.
    if (!m_locks.ClaimSoleUse()) {
        return Status::FileInUse;
    }
    Detach();
    const bool removed = Remove(m_path);
    m_locks.Close();
    return removed ? Status::Success : Status::IoError;
}

} // namespace recman
