#include "SqliteRecordFile.h"

#include "ByteOrder.h"
#include "KeyCodec.h"
#include "RecordLocks.h"
#include "Status.h"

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
constexpr size_t kMaxRecordLength = 65535;
constexpr const char* kTemporaryInfix = ".new-";

std::atomic<bool> g_indexSkipping{true};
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

int CompareCursorKeys(const std::string& a, int64_t aPos, const std::string& b, int64_t bPos) {
    const int c = a.compare(b);
    if (c != 0) {
        return c;
    }
    return aPos < bPos ? -1 : (aPos > bPos ? 1 : 0);
}

} // namespace

struct SqliteRecordFile::Scan {
    Scan(const ExtendedRequest& r, std::string& a) : request(r), answer(a) {}
    const ExtendedRequest& request;
    std::string& answer;
    uint16_t count = 0;
    uint32_t rejected = 0;
    bool examined = false; // lastKey/lastPosition hold the last record examined
    std::string lastKey;
    int64_t lastPosition = 0;

    uint32_t Budget() const {
        return request.rejectLimit == 0 ? UINT32_MAX : request.rejectLimit - rejected;
    }
    void Examined(std::span<const uint8_t> key, int64_t position) {
        lastKey.assign(reinterpret_cast<const char*>(key.data()), key.size());
        lastPosition = position;
        examined = true;
    }
};

void SqliteRecordFile::SetIndexSkipping(bool enabled) {
    g_indexSkipping = enabled;
}

void SqliteRecordFile::SetDurableWrites(bool durable) {
    g_durableWrites = durable;
}

void SqliteRecordFile::SetPageLimit(unsigned pages) {
    g_pageLimit = pages;
}

SqliteRecordFile::SqliteRecordFile(std::string path) : m_path(std::move(path)) {}

SqliteRecordFile::~SqliteRecordFile() {
    m_statements.reset();
    sqlite3_close(m_db);
    m_locks.Close(); // only now: closing it earlier would drop SQLite's own locks
}

void SqliteRecordFile::BuildStatements() {
    m_sql.assign(m_spec.keys.size(), std::nullopt);
    std::string columns = "data", values = "?1";
    for (size_t k = 0; k < m_spec.keys.size(); ++k) {
        const std::string n = std::to_string(k + 2);
        columns += ", " + Column(k);
        values += ", ?" + n;
    }
    m_insertSql = "INSERT INTO records(" + columns + ") VALUES(" + values + ")";
}

// The statements of one key's path, made when the key is first walked: most opens use one key.
const SqliteRecordFile::KeyStatements& SqliteRecordFile::Sql(int keyNumber) {
    auto& slot = m_sql[static_cast<size_t>(keyNumber)];
    if (slot) {
        return *slot;
    }
    const auto k = static_cast<size_t>(keyNumber);
    const bool unique = !m_spec.keys[k].AllowsDuplicates();
    const std::string c = Column(k);
    const std::string order = unique ? c : c + ", pos";
    auto after = [&](bool inclusive) {
        const char* op = inclusive ? ">=" : ">";
        return unique ? c + " " + op + " ?1" : "(" + c + ", pos) " + op + " (?1, ?2)";
    };
    KeyStatements s;
    s.equal = "SELECT pos, data FROM records WHERE " + c + " = ?1" +
              (unique ? "" : " ORDER BY pos") + " LIMIT 1";
    s.first = "SELECT pos, data, " + c + " FROM records ORDER BY " + order + " LIMIT 1";
    for (int inclusive = 0; inclusive < 2; ++inclusive) {
        const std::string where = " FROM records WHERE " + after(inclusive);
        s.scanFrom[inclusive] = "SELECT pos, data, " + c + where + " ORDER BY " + order;
        s.scanKeysFrom[inclusive] = "SELECT pos, NULL, " + c + where + " ORDER BY " + order;
        for (int belowInclusive = 0; belowInclusive < 2; ++belowInclusive) {
            const std::string below = " AND " + c + (belowInclusive ? " <= ?3" : " < ?3");
            s.probeBelow[inclusive][belowInclusive] =
                "SELECT pos, " + c + where + below + " ORDER BY " + order + " LIMIT 1 OFFSET ?4";
            s.countBelow[inclusive][belowInclusive] = "SELECT count(*)" + where + below;
        }
    }
    s.probeAll = "SELECT pos, " + c + " FROM records WHERE " + after(true) + " ORDER BY " + order +
                 " LIMIT 1 OFFSET ?4";
    s.countAll = "SELECT count(*) FROM records WHERE " + after(true);
    slot = std::move(s);
    return *slot;
}

sqlite3_stmt* SqliteRecordFile::Statement(const std::string& sql) {
    return m_statements ? m_statements->Get(sql) : nullptr;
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
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        return Status::PermissionError;
    }
    // The locks must be on the very file SQLite opened, not on one that took its name since.
    if (!SameFile(m_locks.Descriptor(), m_path)) {
        return Status::FileInUse;
    }
    // Nothing in a file may run code of its own: no triggers or views from the schema, no
    // writes to the schema through SQL.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (const int status = ReadSpec()) {
        return status;
    }
    // The schema is exactly ours, so every statement we build compiles against it; one that
    // did not would fail its command with an error, never run (see StatementUse).
    m_statements = std::make_unique<StatementCache>(m_db);
    BuildStatements();
    m_pageLimit = g_pageLimit;
    // The settings for writes and for batch reads are made when they are first needed: an open
    // that only counts or shows a label needs neither.
    return Status::Success;
}

int SqliteRecordFile::PrepareForBatchReads() {
    if (m_batchReadsPrepared) {
        return Status::Success;
    }
    // Batch reads walk a key's order, which visits the records' pages out of order: keep the
    // pages cached between calls (the cache is dropped when another connection changes the
    // file).
    const int status = ExecuteSimple("PRAGMA cache_size=-65536");
    m_batchReadsPrepared = status == Status::Success;
    return status;
}

// Reads the file specification kept in the file and makes sure the file holds exactly the
// tables and indexes we make for it. 30 when it does not; a damaged file is not one we can work
// on, whatever its header says.
int SqliteRecordFile::ReadSpec() {
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT magic, version, spec FROM recman_file WHERE id = 1",
                                -1, &query, nullptr);
    int status = Status::NotAnEngineFile;
    if (rc == SQLITE_OK && (rc = sqlite3_step(query)) == SQLITE_ROW) {
        const auto* magic = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        const auto* block = static_cast<const uint8_t*>(sqlite3_column_blob(query, 2));
        const size_t size = static_cast<size_t>(sqlite3_column_bytes(query, 2));
        if (magic && std::strcmp(magic, kMagic) == 0 &&
            sqlite3_column_int(query, 1) == kSchemaVersion &&
            FileSpec::Parse({block, size}, m_spec) == Status::Success &&
            HasOurSchema(m_db, m_spec)) {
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
    m_statements.reset();
    sqlite3_close(m_db);
    m_db = nullptr;
    const bool removed = Remove(m_path);
    m_locks.Close();
    return removed ? Status::Success : Status::IoError;
}

int SqliteRecordFile::ExecuteSimple(const char* sql) {
    sqlite3_stmt* statement = Statement(sql);
    if (!statement) {
        return MapError(sqlite3_errcode(m_db));
    }
    StatementUse use(statement);
    return MapError(use.Step());
}

int SqliteRecordFile::Begin(bool write) {
    if (write && !m_writesPrepared) {
        if (const int rc = ApplyWriteSettings(m_db, m_pageLimit); rc != SQLITE_OK) {
            return MapError(rc);
        }
        m_writesPrepared = true;
    }
    return ExecuteSimple(write ? "BEGIN IMMEDIATE" : "BEGIN");
}

int SqliteRecordFile::Commit() {
    const int status = ExecuteSimple("COMMIT");
    if (status != Status::Success) {
        Rollback();
    }
    return status;
}

void SqliteRecordFile::Rollback() {
    if (!sqlite3_get_autocommit(m_db)) {
        ExecuteSimple("ROLLBACK");
    }
}

void SqliteRecordFile::SetCurrent(int keyNumber, int64_t position, std::string key) {
    m_pathKey = keyNumber;
    m_position = position;
    m_key = std::move(key);
    m_positioned = true;
    m_hasCurrent = true;
}

int SqliteRecordFile::CheckRecordLength(std::span<const uint8_t> record) const {
    if (record.size() < m_spec.recordLength || record.size() > kMaxRecordLength) {
        return Status::DataBufferTooShort;
    }
    if (!m_spec.HasVariableLengthRecords() && record.size() != m_spec.recordLength) {
        return Status::InvalidRecordLength;
    }
    return Status::Success;
}

int SqliteRecordFile::Insert(std::span<const uint8_t> record, int keyNumber) {
    if (m_locks.IsReadOnly()) {
        return Status::AccessDenied;
    }
    if (const int status = CheckRecordLength(record)) {
        return status;
    }
    if (const int status = Begin(true)) {
        return status;
    }
    const int status = Write(Statement(m_insertSql), record);
    if (status != Status::Success) {
        Rollback();
        return status;
    }
    const int64_t position = sqlite3_last_insert_rowid(m_db);
    if (const int commitStatus = Commit()) {
        return commitStatus;
    }
    if (ValidKey(keyNumber)) {
        SetCurrent(keyNumber, position, EncodeKey(m_spec.keys[keyNumber], record));
    }
    return Status::Success;
}

// Binds the record and its keys to the insert and runs it.
int SqliteRecordFile::Write(sqlite3_stmt* statement, std::span<const uint8_t> record) {
    if (!statement) {
        return MapError(sqlite3_errcode(m_db));
    }
    std::vector<std::string> keys;
    keys.reserve(m_spec.keys.size());
    for (const auto& key : m_spec.keys) {
        keys.push_back(EncodeKey(key, record));
    }
    StatementUse use(statement);
    use.Bind(1, record);
    for (size_t k = 0; k < keys.size(); ++k) {
        use.Bind(static_cast<int>(k + 2), keys[k]);
    }
    const int rc = use.Step();
    return rc == SQLITE_DONE ? Status::Success : MapError(rc);
}

// Replaces the current record with `record`, writing only the keys whose value changes: an
// index entry that stays as it is costs no page, and every page changed is one more to journal
// and to sync.
int SqliteRecordFile::WriteChanged(std::span<const uint8_t> record, std::span<const uint8_t> old) {
    std::string sql = "UPDATE records SET data = ?1";
    std::vector<std::string> keys;
    for (size_t k = 0; k < m_spec.keys.size(); ++k) {
        std::string value = EncodeKey(m_spec.keys[k], record);
        if (value != EncodeKey(m_spec.keys[k], old)) {
            sql += ", " + Column(k) + " = ?" + std::to_string(keys.size() + 2);
            keys.push_back(std::move(value));
        }
    }
    sql += " WHERE pos = ?" + std::to_string(keys.size() + 2);
    StatementUse use(Statement(sql));
    use.Bind(1, record);
    for (size_t k = 0; k < keys.size(); ++k) {
        use.Bind(static_cast<int>(k + 2), keys[k]);
    }
    use.Bind(static_cast<int>(keys.size() + 2), m_position);
    const int rc = use.Step();
    if (rc != SQLITE_DONE) {
        return MapError(rc);
    }
    return sqlite3_changes(m_db) == 0 ? Status::InvalidPositioning : Status::Success;
}

int SqliteRecordFile::Update(std::span<const uint8_t> record) {
    if (!m_hasCurrent) {
        return Status::InvalidPositioning;
    }
    if (m_locks.IsReadOnly()) {
        return Status::AccessDenied;
    }
    if (const int status = CheckRecordLength(record)) {
        return status;
    }
    bool lockTaken = false;
    if (const int status = m_locks.LockForWrite(m_position, lockTaken)) {
        return status;
    }
    int status = Begin(true);
    std::vector<uint8_t> old;
    if (status == Status::Success) {
        status = CheckUnmodifiableKeys(record, old);
    }
    if (status == Status::Success) {
        status = WriteChanged(record, old);
    }
    status = status == Status::Success ? Commit() : (Rollback(), status);
    if (lockTaken) {
        m_locks.Release(m_position);
    }
    if (status == Status::Success) {
        m_key = EncodeKey(m_spec.keys[m_pathKey], record);
    }
    return status;
}

// Within a write transaction: 10 when `record` changes a key that may not change, 8 when the
// current record is gone.
int SqliteRecordFile::CheckUnmodifiableKeys(std::span<const uint8_t> record,
                                            std::vector<uint8_t>& stored) {
    StatementUse use(Statement("SELECT data FROM records WHERE pos = ?1"));
    use.Bind(1, m_position);
    const int rc = use.Step();
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? Status::InvalidPositioning : MapError(rc);
    }
    const auto old = use.Blob(0);
    if (old.size() < m_spec.recordLength) {
        return Status::IoError; // damage: no record of ours is shorter than its fixed part
    }
    stored.assign(old.begin(), old.end());
    for (const auto& key : m_spec.keys) {
        if (!key.IsModifiable() &&
            std::memcmp(old.data() + key.Offset(), record.data() + key.Offset(), key.length) != 0) {
            return Status::KeyNotModifiable;
        }
    }
    return Status::Success;
}

int SqliteRecordFile::Delete() {
    if (!m_hasCurrent) {
        return Status::InvalidPositioning;
    }
    if (m_locks.IsReadOnly()) {
        return Status::AccessDenied;
    }
    bool lockTaken = false;
    if (const int status = m_locks.LockForWrite(m_position, lockTaken)) {
        return status;
    }
    int status = Begin(true);
    if (status == Status::Success) {
        StatementUse use(Statement("DELETE FROM records WHERE pos = ?1"));
        use.Bind(1, m_position);
        const int rc = use.Step();
        status = rc != SQLITE_DONE            ? MapError(rc)
                 : sqlite3_changes(m_db) == 0 ? Status::InvalidPositioning
                                              : Status::Success;
    }
    status = status == Status::Success ? Commit() : (Rollback(), status);
    if (status == Status::Success || lockTaken) {
        m_locks.Release(m_position);
    }
    if (status == Status::Success) {
        m_hasCurrent = false; // the place stays, so a walk along the key goes on from it
    }
    return status;
}

// Reads one record and takes its lock inside the same read, so that the bytes handed out are
// the ones the lock protects.
int SqliteRecordFile::ReadOne(int keyNumber, bool first, const std::string& keyValue, bool lock,
                              std::vector<uint8_t>& record) {
    // One statement is its own read transaction: it holds the read until it is reset, after
    // the lock is taken.
    const KeyStatements& sql = Sql(keyNumber);
    int status;
    {
        StatementUse use(Statement(first ? sql.first : sql.equal));
        if (!first) {
            use.Bind(1, keyValue);
        }
        const int rc = use.Step();
        if (rc == SQLITE_ROW && use.Blob(1).size() < m_spec.recordLength) {
            status = Status::IoError; // damage: no record of ours is shorter than its fixed part
        } else if (rc == SQLITE_ROW) {
            const int64_t position = use.Int(0);
            status = lock ? m_locks.Lock(position) : Status::Success;
            if (status == Status::Success) {
                const auto data = use.Blob(1);
                record.assign(data.begin(), data.end());
                SetCurrent(keyNumber, position, first ? use.BlobString(2) : keyValue);
            }
        } else if (rc == SQLITE_DONE) {
            status = first ? Status::EndOfFile : Status::KeyNotFound;
        } else {
            status = MapError(rc);
        }
    }
    return status;
}

int SqliteRecordFile::GetEqual(int keyNumber, std::span<const uint8_t> keyValue, bool lock,
                               std::vector<uint8_t>& record) {
    if (!ValidKey(keyNumber)) {
        return Status::InvalidKeyNumber;
    }
    const KeySpec& key = m_spec.keys[keyNumber];
    if (keyValue.size() < key.length) {
        return Status::KeyBufferTooShort;
    }
    const std::string encoded =
        EncodeValue(key.EffectiveType(), key.IsCaseInsensitive(), keyValue.first(key.length));
    return ReadOne(keyNumber, false, encoded, lock, record);
}

int SqliteRecordFile::GetFirst(int keyNumber, bool lock, std::vector<uint8_t>& record) {
    if (!ValidKey(keyNumber)) {
        return Status::InvalidKeyNumber;
    }
    return ReadOne(keyNumber, true, {}, lock, record);
}

int SqliteRecordFile::GetPosition(uint32_t& position) {
    if (!m_hasCurrent) {
        return Status::InvalidPositioning;
    }
    position = static_cast<uint32_t>(m_position);
    return Status::Success;
}

int SqliteRecordFile::Unlock(uint32_t position) {
    return m_locks.Release(position) ? Status::Success : Status::LockError;
}

void SqliteRecordFile::UnlockAll() {
    m_locks.ReleaseAll();
}

int SqliteRecordFile::GetNextExtended(int keyNumber, const ExtendedRequest& request,
                                      std::string& answer) {
    if (!ValidKey(keyNumber)) {
        return Status::InvalidKeyNumber;
    }
    if (!m_positioned) {
        return Status::InvalidPositioning;
    }
    if (keyNumber != m_pathKey) {
        return Status::DifferentKeyNumber;
    }
    PrepareForBatchReads();
    answer.assign(2, '\0');
    Scan scan{request, answer};
    const KeyBounds bounds =
        g_indexSkipping ? request.BoundsFor(m_spec.keys[keyNumber]) : KeyBounds{};
    if (const int status = Begin(false)) {
        return status;
    }
    const int status = ScanRecords(keyNumber, bounds, scan);
    Commit();
    WriteLE16(reinterpret_cast<uint8_t*>(answer.data()), scan.count);
    if (scan.examined) {
        SetCurrent(keyNumber, scan.lastPosition, scan.lastKey);
    }
    return status;
}

// Walks the key path from the current place, answering and rejecting records, and skipping
// through the index the runs of records that the filter's bounds on this key reject.
int SqliteRecordFile::ScanRecords(int keyNumber, const KeyBounds& bounds, Scan& scan) {
    const ExtendedRequest& request = scan.request;
    Cursor from{m_key, m_position, request.startAtCurrent};
    if (bounds.lower) {
        const int status =
            SkipRejected(keyNumber, from, &*bounds.lower, bounds.lowerExclusive, scan);
        if (status != Status::Success) {
            return status;
        }
        const Cursor atBound{*bounds.lower, bounds.lowerExclusive ? INT64_MAX : INT64_MIN,
                             !bounds.lowerExclusive};
        if (CompareCursorKeys(from.key, from.position, atBound.key, atBound.position) < 0) {
            from = atBound;
        }
    }
    // When the key alone decides the filter and nothing is extracted, the records themselves
    // are never read: the walk stays in the key's index.
    const bool keysOnly = bounds.decideFilter && request.fields.empty();
    std::optional<Cursor> firstAboveUpper;
    {
        const KeyStatements& sql = Sql(keyNumber);
        StatementUse use(
            Statement(keysOnly ? sql.scanKeysFrom[from.inclusive] : sql.scanFrom[from.inclusive]));
        use.Bind(1, from.key).Bind(2, from.position);
        int rc;
        while ((rc = use.Step()) == SQLITE_ROW) {
            const int64_t position = use.Int(0);
            const auto key = use.Blob(2);
            if (bounds.upper) {
                const std::string_view k(reinterpret_cast<const char*>(key.data()), key.size());
                const int c = k.compare(*bounds.upper);
                if (c > 0 || (c == 0 && bounds.upperExclusive)) {
                    firstAboveUpper = Cursor{std::string(k), position, true};
                    break;
                }
            }
            scan.Examined(key, position);
            const auto data = use.Blob(1);
            if (!keysOnly && data.size() < m_spec.recordLength) {
                return Status::IoError; // damage: no record of ours is shorter than its fixed part
            }
            if (keysOnly || request.Accepts(data)) {
                uint8_t head[6];
                WriteLE16(head, static_cast<uint16_t>(request.ExtractedLength() - 6));
                WriteLE32(head + 2, static_cast<uint32_t>(position));
                scan.answer.append(reinterpret_cast<const char*>(head), sizeof head);
                request.Extract(data, scan.answer);
                if (++scan.count == request.recordLimit) {
                    return Status::Success;
                }
            } else if (++scan.rejected == request.rejectLimit) {
                return Status::RejectCountReached;
            }
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            return MapError(rc);
        }
    }
    if (firstAboveUpper) {
        const int status = SkipRejected(keyNumber, *firstAboveUpper, nullptr, false, scan);
        if (status != Status::Success) {
            return status;
        }
    }
    return Status::EndOfFile;
}

// Counts as rejected the records from `from` on (only those whose key sorts below `below`,
// when given; also those equal to it when `belowInclusive`) without reading them. Returns 60
// when the reject limit is reached among them, with the place on the record that reached it.
int SqliteRecordFile::SkipRejected(int keyNumber, const Cursor& from, const std::string* below,
                                   bool belowInclusive, Scan& scan) {
    const KeyStatements& sql = Sql(keyNumber);
    const std::string& probeSql =
        below ? sql.probeBelow[from.inclusive][belowInclusive] : sql.probeAll;
    const std::string& countSql =
        below ? sql.countBelow[from.inclusive][belowInclusive] : sql.countAll;
    auto probe = [&](int64_t offset, bool& found) {
        StatementUse use(Statement(probeSql));
        use.Bind(1, from.key).Bind(2, from.position).Bind(4, offset);
        if (below) {
            use.Bind(3, *below);
        }
        const int rc = use.Step();
        found = rc == SQLITE_ROW;
        if (found) {
            scan.Examined(use.Blob(1), use.Int(0));
        }
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? Status::Success : MapError(rc);
    };
    bool found = false;
    if (scan.request.rejectLimit != 0) {
        if (const int status = probe(scan.Budget() - 1, found)) {
            return status;
        }
        if (found) {
            scan.rejected = scan.request.rejectLimit;
            return Status::RejectCountReached;
        }
    }
    int64_t skipped = 0;
    {
        StatementUse use(Statement(countSql));
        use.Bind(1, from.key).Bind(2, from.position);
        if (below) {
            use.Bind(3, *below);
        }
        const int rc = use.Step();
        if (rc != SQLITE_ROW) {
            return MapError(rc);
        }
        skipped = use.Int(0);
    }
    if (skipped == 0) {
        return Status::Success;
    }
    scan.rejected += static_cast<uint32_t>(skipped);
    return probe(skipped - 1, found);
}

} // namespace recman
