// Measures the label store on a file of 100,000 labels against the same work done directly on
// the storage underneath, over an equivalent table with the same indexes and settings, and
// prints each figure with the ratio ours / direct.
//
//   store_bench [labels] [folder] [--backend sqlite|postgresql] [--server URI] [--fast-build]
//
// sqlite (the default): the label file is a local file; the baseline is SQLite on a file
// beside it.
//
// postgresql: the label file is kept on a PostgreSQL server behind a link file in the folder,
// the way a user's would be; the baseline is libpq on a table of its own (schema
// bench_direct) on the same server. --server gives the connection URI; without it libpq's own
// settings apply (PGHOST, PGPORT, PGDATABASE, ...). Every write of the store commits
// synchronously, so building a large file takes one disk flush per label: --fast-build turns
// the server's fsync off while the files are built and back on before anything is measured
// (ALTER SYSTEM, so a superuser on a server of one's own only).
#include "recman/Engine.h"
#include "recman/LinkFile.h"
#include "recman/PgRecordFile.h"
#include "store/CLabelFile.h"
#include "store/Clock.h"
#include "store/StoredLabel.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Timer = std::chrono::steady_clock;
using Labels = std::vector<std::pair<int32_t, LabelRecord>>;

// Median times of `repeats` runs of `ours` and of `direct`, in microseconds. The two take
// turns, so that whatever else the machine does at the time weighs on both alike.
std::pair<double, double> Measure(int repeats, const std::function<void()>& ours,
                                  const std::function<void()>& direct) {
    // Index 0 holds the times of `ours` and index 1 those of `direct`; within each repeat `ours`
    // always runs first, then `direct`.
    std::vector<double> times[2];
    for (int i = 0; i < repeats; ++i) {
        for (int side = 0; side < 2; ++side) {
            // The clock brackets only the call itself, so pushing the figure into the vector is
            // not counted.
            const auto start = Timer::now();
            (side == 0 ? ours : direct)();
            times[side].push_back(
                std::chrono::duration<double, std::micro>(Timer::now() - start).count());
        }
    }
    // Once each side is sorted, its middle element stands for its median. With an odd `repeats`,
    // as every call in main passes, that is the true median; with an even one it is the upper of
    // the two middle values.
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
    }
    // Needs at least one repeat, since it indexes the middle of each vector; with 11 repeats it
    // picks the sixth fastest time of each side.
    return {times[0][times[0].size() / 2], times[1][times[1].size() / 2]};
}

// Wall time from `start` to now in seconds, on the same steady clock as Measure.
double SecondsSince(Timer::time_point start) {
    return std::chrono::duration<double>(Timer::now() - start).count();
}

// Every figure comes from `rng` in a fixed order, so the same seed gives the same labels run after
// run; drawing in another order changes every label after that point.
LabelRecord MakeLabel(std::mt19937& rng, int i) {
    // 21 class letters; I, O, W, X and Y are left out.
    const std::string classes = "ABCDEFGHJKLMNPQRSTUVZ";
    std::string spine;
    // Two letters, a number of 100 to 9099 with up to two digits after the point, and a cutter of
    // C100 to C999, each part on its own line: for example "QA\r\n4521.37\r\nC512".
    spine += classes[rng() % classes.size()];
    spine += static_cast<char>('A' + rng() % 26);
    spine += "\r\n" + std::to_string(rng() % 9000 + 100) + "." + std::to_string(rng() % 100);
    spine += "\r\nC" + std::to_string(rng() % 900 + 100);
    LabelRecord label;
    label.Spine = spine;
    // At most 50,000 distinct authors, so many labels share an author and the author index has
    // ties, which the baselines break by pos.
    label.Author1 = "Author " + std::to_string(rng() % 50000) + ", A.";
    label.Title1 = "Title of book number " + std::to_string(i);
    label.Pocket1Head = "Central Library";
    label.Author2 = label.Author1;
    label.Title2 = label.Title1;
    // About one label in three is marked Edited; print status is 0, 1 or 2 and copies 1 to 3.
    label.EditStatus = rng() % 3 == 0 ? Edited : NotEdited;
    label.PrintStatus = static_cast<int32_t>(rng() % 3);
    label.Copies = 1 + static_cast<int32_t>(rng() % 3);
    return label;
}

// ASCII only: just a to z are raised, by the 32 that separates the two cases, and every other byte
// stays as it is, so "qa 12.c" becomes "QA 12.C".
std::string Upper(std::string s) {
    for (auto& c : s) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return s;
}

// The summary fields a list shows, as the baselines read them back.
struct Row {
    // key is the label's added value; spine, author and title are the sort texts, and the fields
    // follow the order in which both baselines select their columns.
    int32_t key;
    std::string spine, author, title;
    int32_t copies, edit, print;
};

// The work measured, done directly on the storage.
class Baseline {
public:
    // Open and Close bracket a session, and the query methods are called only between them; Build
    // sits on each concrete class, outside this interface, since it is not timed through it.
    virtual ~Baseline() = default;
    virtual const char* Name() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Counts fills four figures: all rows, edited rows, and rows with print 1 and with print 2.
    virtual int32_t Total() = 0;
    virtual void Counts(int32_t out[4]) = 0;
    // Search and ListAll return the number of rows read back; Read and Update work on the row
    // whose added value is `key`.
    virtual size_t Search(const std::string& prefix) = 0;
    virtual size_t ListAll() = 0;
    virtual void Read(int32_t key) = 0;
    virtual void Update(int32_t key, int copies) = 0;
};

// Runs one or more statements separated by semicolons; a failure is reported on stderr and the run
// goes on.
void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", error);
        sqlite3_free(error);
    }
}

// The SQLite baseline: one row per label, the same numbers and sort texts in columns, the same
// indexes, the same journal and sync settings.
class SqliteDirect final : public Baseline {
public:
    // Only the path is kept; nothing is opened until Build or Open.
    explicit SqliteDirect(const std::string& path) : m_path(path) {}
    // Close can run more than once, since it resets every pointer it frees.
    ~SqliteDirect() override { Close(); }

    const char* Name() const override { return "SQLite"; }

    // Starts from an empty file each time, with synchronous OFF and all inserts in one
    // transaction, since the build is not measured; Open later sets the sync level the figures are
    // taken at.
    void Build(const Labels& labels) {
        std::filesystem::remove(m_path);
        sqlite3_open(m_path.c_str(), &m_db);
        // Each sort index is on the text and then pos, so labels with the same text keep the order
        // they were added in, and Search's ORDER BY spine, pos can be served by labels_spine.
        Exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;"
                   "CREATE TABLE labels(pos INTEGER PRIMARY KEY AUTOINCREMENT, added INTEGER "
                   "NOT NULL, spine BLOB, author BLOB, title BLOB, edit INTEGER, print INTEGER, "
                   "copies INTEGER, data BLOB);"
                   "CREATE UNIQUE INDEX labels_added ON labels(added);"
                   "CREATE INDEX labels_spine ON labels(spine, pos);"
                   "CREATE INDEX labels_author ON labels(author, pos);"
                   "CREATE INDEX labels_title ON labels(title, pos);"
                   "CREATE INDEX labels_edit ON labels(edit, pos);"
                   "CREATE INDEX labels_print ON labels(print, pos);"
                   "BEGIN;");
        sqlite3_stmt* insert = nullptr;
        // The NULL lets AUTOINCREMENT pick pos; the eight parameters follow the column order of
        // CREATE TABLE.
        sqlite3_prepare_v2(m_db, "INSERT INTO labels VALUES(NULL,?,?,?,?,?,?,?,?)", -1, &insert,
                           nullptr);
        for (const auto& [key, label] : labels) {
            const auto record = StoredLabel::Build(key, label);
            // The three sort texts are raised to upper case before they are stored, so Search must
            // raise its prefix the same way to match them.
            const std::string spine = Upper(StoredLabel::SortText(label.Spine));
            const std::string author = Upper(StoredLabel::SortText(label.Author1));
            const std::string title = Upper(StoredLabel::SortText(label.Title1));
            sqlite3_bind_int(insert, 1, key);
            // Each sort text goes in as exactly 27 bytes, the width Search pads its bounds to;
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since the strings die at the end of
            // the iteration.
            sqlite3_bind_blob(insert, 2, spine.data(), 27, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, author.data(), 27, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 4, title.data(), 27, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, label.EditStatus);
            sqlite3_bind_int(insert, 6, label.PrintStatus);
            sqlite3_bind_int(insert, 7, label.Copies);
            sqlite3_bind_blob(insert, 8, record.data(), static_cast<int>(record.size()),
                              SQLITE_TRANSIENT);
            // The reset after each step lets the one prepared insert run again with new bindings.
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec(m_db, "COMMIT;");
        // The file is closed after the build, so every measurement starts from Open.
        Close();
    }

    // synchronous EXTRA makes each commit reach the disk, so the direct writes are set against
    // durable ones.
    void Open() override {
        sqlite3_open(m_path.c_str(), &m_db);
        Exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA;");
        // Waits up to 15 seconds on a locked database instead of failing at once.
        sqlite3_busy_timeout(m_db, 15000);
    }
    void Close() override {
        // Finalizing a null statement is a no-op in SQLite, so statements never prepared in this
        // session pass through harmlessly.
        for (auto* s : {m_count, m_countEdit, m_countWhere, m_search, m_all, m_read, m_update}) {
            sqlite3_finalize(s);
        }
        // Clearing the pointers makes Prepare compile the statements again on the next Open's
        // connection.
        m_count = m_countEdit = m_countWhere = m_search = m_all = m_read = m_update = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    int32_t Total() override {
        // Prepared on first use in a session and kept, so later calls time only the step.
        Prepare(m_count, "SELECT count(*) FROM labels");
        return Single(m_count);
    }
    void Counts(int32_t out[4]) override {
        Prepare(m_count, "SELECT count(*) FROM labels");
        Prepare(m_countEdit, "SELECT count(*) FROM labels WHERE edit = 1");
        // ?1 is bound in the loop below, once to 1 and once to 2.
        Prepare(m_countWhere, "SELECT count(*) FROM labels WHERE print = ?1");
        out[0] = Single(m_count);
        out[1] = Single(m_countEdit);
        // out[2] gets the count of print = 1, out[3] that of print = 2.
        for (int i = 0; i < 2; ++i) {
            sqlite3_bind_int(m_countWhere, 1, i + 1);
            out[i + 2] = Single(m_countWhere);
        }
    }
    size_t Search(const std::string& prefix) override {
        Prepare(m_search, "SELECT added, spine, author, title, copies, edit, print FROM labels "
                          "WHERE spine >= ?1 AND spine <= ?2 ORDER BY spine, pos");
        // The bounds bracket every 27-byte sort text that starts with the prefix: for "QA", low is
        // "QA" and 25 zero bytes, high is "QA" and 25 0xFF bytes, so "QA4521..." falls between
        // them.
        std::string low = Upper(prefix), high = Upper(prefix);
        low.resize(27, '\0');
        high.resize(27, '\xFF');
        // SQLITE_STATIC is enough here, as low and high outlive Rows, which runs the statement to
        // its end before returning.
        sqlite3_bind_blob(m_search, 1, low.data(), 27, SQLITE_STATIC);
        sqlite3_bind_blob(m_search, 2, high.data(), 27, SQLITE_STATIC);
        return Rows(m_search);
    }
    size_t ListAll() override {
        Prepare(m_all, "SELECT added, spine, author, title, copies, edit, print FROM labels "
                       "ORDER BY added");
        return Rows(m_all);
    }
    void Read(int32_t key) override {
        // Only the step is made; pos and data are not copied out.
        Prepare(m_read, "SELECT pos, data FROM labels WHERE added = ?1");
        sqlite3_bind_int(m_read, 1, key);
        sqlite3_step(m_read);
        sqlite3_reset(m_read);
    }
    void Update(int32_t key, int copies) override {
        Prepare(m_update, "UPDATE labels SET copies = ?2 WHERE added = ?1");
        // BEGIN IMMEDIATE takes the write lock before the update, so the one statement and its
        // synced COMMIT make one durable write.
        Exec(m_db, "BEGIN IMMEDIATE");
        sqlite3_bind_int(m_update, 1, key);
        sqlite3_bind_int(m_update, 2, copies);
        sqlite3_step(m_update);
        sqlite3_reset(m_update);
        Exec(m_db, "COMMIT");
    }

private:
    // Compiles `s` only while it is null, so each statement is prepared once per session;
    // PERSISTENT tells SQLite the statement will be reused many times.
    void Prepare(sqlite3_stmt*& s, const char* sql) {
        if (!s) {
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        }
    }
    // For one-row queries such as count(*): step, read column 0, then reset so the statement can
    // run again; bindings stay in place across the reset.
    static int32_t Single(sqlite3_stmt* s) {
        sqlite3_step(s);
        const int32_t v = sqlite3_column_int(s, 0);
        sqlite3_reset(s);
        return v;
    }
    // Every row's seven values are copied into a Row, so the cost of reading them counts; the rows
    // are then dropped and only their number is returned.
    static size_t Rows(sqlite3_stmt* s) {
        size_t n = 0;
        std::vector<Row> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // A sort text is read as a C string, up to its first zero byte.
            auto text = [&](int c) {
                return std::string(static_cast<const char*>(sqlite3_column_blob(s, c)));
            };
            rows.push_back({sqlite3_column_int(s, 0), text(1), text(2), text(3),
                            sqlite3_column_int(s, 4), sqlite3_column_int(s, 5),
                            sqlite3_column_int(s, 6)});
            ++n;
        }
        sqlite3_reset(s);
        return n;
    }

    // All statements are null outside a session and after Close.
    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt *m_count = nullptr, *m_countEdit = nullptr, *m_countWhere = nullptr,
                 *m_search = nullptr, *m_all = nullptr, *m_read = nullptr, *m_update = nullptr;
};

// --- PostgreSQL ---

constexpr Oid kInt4Oid = 23;
// 23 and 17 are PostgreSQL's fixed type OIDs of int4 and bytea, given when parameters are prepared
// and sent in binary.
constexpr Oid kByteaOid = 17;

// `connection` may be null when libpq could not allocate one; exit then runs the atexit handlers,
// so FsyncOff still puts fsync back.
[[noreturn]] void PgFail(PGconn* connection, const char* what) {
    std::fprintf(stderr, "postgresql: %s: %s", what, connection ? PQerrorMessage(connection) : "");
    std::exit(1);
}

// Connects to `uri` (libpq's own settings when empty) with every commit synchronous, as the
// store's sessions have it.
PGconn* PgConnect(const std::string& uri) {
    // The URI goes in as dbname, and the final 1 passed below makes libpq expand it into its
    // parts; options passes synchronous_commit=on to the server for this session.
    const char* keywords[] = {"dbname", "options", nullptr};
    const char* values[] = {uri.c_str(), "-c synchronous_commit=on", nullptr};
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    // A null connection or any status other than OK ends the run.
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        PgFail(connection, "cannot connect");
    }
    return connection;
}

// Runs a statement without parameters, or fails the run.
void PgExec(PGconn* connection, const std::string& sql) {
    // The status is saved before the result is freed; both kinds pass, so a SELECT such as
    // pg_reload_conf() counts as success.
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        PgFail(connection, sql.c_str());
    }
}

// One text value of a statement without parameters; empty when there is none.
std::string PgValue(PGconn* connection, const std::string& sql) {
    PGresult* result = PQexec(connection, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        PgFail(connection, sql.c_str());
    }
    // Only the first column of the first row is kept; FsyncOff takes an empty value to mean ALTER
    // SYSTEM had set nothing.
    std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    return value;
}

// Network byte order, highest byte first, as PostgreSQL's binary int4 has it: 1600000000, which is
// 0x5F5E1000, goes out as 5F 5E 10 00.
std::string Int4Wire(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// Reads a binary integer of up to 8 bytes, highest byte first, into a signed value; int4 and
// bigint columns both go through it.
int64_t ReadBigEndian(const char* bytes, int length) {
    uint64_t value = 0;
    for (int i = 0; i < length; ++i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    }
    // Values narrower than 8 bytes are sign-extended from their top bit: FF FF FF FE gives
    // 0xFFFFFFFE, whose bit 31 is set, so the upper 32 bits are filled and the result is -2. An
    // 8-byte value needs no filling, and zero length yields 0.
    if (length < 8 && length > 0 && (value >> (length * 8 - 1)) & 1) {
        value |= ~uint64_t{0} << (length * 8);
    }
    return static_cast<int64_t>(value);
}

// A parameter in binary: an int4 or a bytea.
struct PgValueParam {
    // type is the OID given to the server; wire holds the value's bytes exactly as they are sent.
    Oid type;
    std::string wire;
};

PgValueParam Int4(int32_t value) {
    return {kInt4Oid, Int4Wire(value)};
}
// The bytes are taken as they are; a bytea may hold zero bytes, since its length travels beside
// it.
PgValueParam Bytea(std::string bytes) {
    return {kByteaOid, std::move(bytes)};
}

// The libpq baseline: the same table as SQLite's in a schema of its own, every statement
// prepared once per session, parameters and rows in binary.
class PgDirect final : public Baseline {
public:
    // The URI is kept for Build and for each Open to connect with.
    explicit PgDirect(std::string uri) : m_uri(std::move(uri)) {}
    ~PgDirect() override { Close(); }

    const char* Name() const override { return "libpq"; }

    // Drops and makes the table again, so each run starts from an empty bench_direct.labels; the
    // load runs in one transaction, and the connection is closed at the end, as in SQLite's build.
    void Build(const Labels& labels) {
        m_connection = PgConnect(m_uri);
        // Quiets the notices that IF NOT EXISTS and IF EXISTS raise when the schema or table is
        // already there, or not.
        PgExec(m_connection, "SET client_min_messages = warning");
        PgExec(m_connection,
               "CREATE SCHEMA IF NOT EXISTS bench_direct;"
               "DROP TABLE IF EXISTS bench_direct.labels;"
               "CREATE TABLE bench_direct.labels(pos bigint GENERATED ALWAYS AS IDENTITY "
               "PRIMARY KEY, added integer NOT NULL, spine bytea, author bytea, title bytea, "
               "edit integer, print integer, copies integer, data bytea);"
               "CREATE UNIQUE INDEX labels_added ON bench_direct.labels(added);"
               "CREATE INDEX labels_spine ON bench_direct.labels(spine, pos);"
               "CREATE INDEX labels_author ON bench_direct.labels(author, pos);"
               "CREATE INDEX labels_title ON bench_direct.labels(title, pos);"
               "CREATE INDEX labels_edit ON bench_direct.labels(edit, pos);"
               "CREATE INDEX labels_print ON bench_direct.labels(print, pos)");
        PgExec(m_connection, "BEGIN");
        // Many rows to a statement: the build is not what is measured.
        constexpr size_t kBatch = 500;
        // 500 labels a statement with eight parameters each makes 4,000 parameters a statement;
        // 100,000 labels take 200 statements, and 1,234 labels go as 500, 500 and 234.
        for (size_t first = 0; first < labels.size(); first += kBatch) {
            const size_t n = std::min(kBatch, labels.size() - first);
            std::string sql = "INSERT INTO bench_direct.labels(added, spine, author, title, edit, "
                              "print, copies, data) VALUES";
            std::vector<PgValueParam> params;
            for (size_t i = 0; i < n; ++i) {
                const auto& [key, label] = labels[first + i];
                const auto record = StoredLabel::Build(key, label);
                // p counts the parameters already in this batch, so each label's placeholders
                // follow on: the first label takes $1 to $8, the second $9 to $16.
                const size_t p = params.size();
                sql += (i ? ",(" : "(");
                for (size_t c = 1; c <= 8; ++c) {
                    sql += '$';
                    sql += std::to_string(p + c);
                    sql += c < 8 ? ',' : ')';
                }
                // The pushes follow the column list of the INSERT: added, spine, author, title,
                // edit, print, copies, data.
                params.push_back(Int4(key));
                params.push_back(Bytea(Upper(StoredLabel::SortText(label.Spine))));
                params.push_back(Bytea(Upper(StoredLabel::SortText(label.Author1))));
                params.push_back(Bytea(Upper(StoredLabel::SortText(label.Title1))));
                params.push_back(Int4(label.EditStatus));
                params.push_back(Int4(label.PrintStatus));
                params.push_back(Int4(label.Copies));
                params.push_back(Bytea(std::string(record.begin(), record.end())));
            }
            // Unnamed, so not prepared, since the text differs whenever a batch is short; the
            // result is freed at once.
            PQclear(Run(nullptr, sql.c_str(), params, PGRES_COMMAND_OK));
        }
        PgExec(m_connection, "COMMIT");
        Close();
    }

    // A new session has no prepared statements; Close cleared the names, so Run prepares each
    // again on first use.
    void Open() override { m_connection = PgConnect(m_uri); }
    void Close() override {
        if (m_connection) {
            PQfinish(m_connection);
            m_connection = nullptr;
        }
        // Prepared statements live in the session, so their names are forgotten with it.
        m_prepared.clear();
    }
    // Total shares the name "count" with the first figure of Counts.
    int32_t Total() override { return Count("count", "SELECT count(*) FROM bench_direct.labels", {}); }
    void Counts(int32_t out[4]) override {
        out[0] = Total();
        out[1] = Count("count_edit", "SELECT count(*) FROM bench_direct.labels WHERE edit = 1", {});
        // Both counts share the name count_print, prepared once and run with $1 bound to 1 and
        // then to 2.
        for (int i = 0; i < 2; ++i) {
            out[i + 2] = Count("count_print",
                               "SELECT count(*) FROM bench_direct.labels WHERE print = $1",
                               {Int4(i + 1)});
        }
    }
    size_t Search(const std::string& prefix) override {
        // The same bounds as the SQLite search: the upper-cased prefix padded to 27 bytes with
        // 0x00 below and 0xFF above.
        std::string low = Upper(prefix), high = Upper(prefix);
        low.resize(27, '\0');
        high.resize(27, '\xFF');
        return Rows(Run("search",
                        "SELECT added, spine, author, title, copies, edit, print FROM "
                        "bench_direct.labels WHERE spine >= $1 AND spine <= $2 ORDER BY spine, pos",
                        {Bytea(low), Bytea(high)}, PGRES_TUPLES_OK));
    }
    size_t ListAll() override {
        return Rows(Run("all",
                        "SELECT added, spine, author, title, copies, edit, print FROM "
                        "bench_direct.labels ORDER BY added",
                        {}, PGRES_TUPLES_OK));
    }
    // The data bytes are copied out of the result before it is freed, so the read includes moving
    // the record into program memory.
    void Read(int32_t key) override {
        PGresult* result = Run("read", "SELECT pos, data FROM bench_direct.labels WHERE added = $1",
                               {Int4(key)}, PGRES_TUPLES_OK);
        const std::vector<char> data(PQgetvalue(result, 0, 1),
                                     PQgetvalue(result, 0, 1) + PQgetlength(result, 0, 1));
        PQclear(result);
    }
    // A read that takes the label's lock (a session advisory lock, as the store's) in the same
    // statement, then lets it go: the fewest calls a locked read can take.
    void ReadLocked(int32_t key) {
        // The lock key pairs -1 with pos cast to an integer.
        PGresult* result =
            Run("read_lock",
                "SELECT pos, data, pg_try_advisory_lock(-1, CAST(pos AS integer)) FROM "
                "bench_direct.labels WHERE added = $1",
                {Int4(key)}, PGRES_TUPLES_OK);
        // pos is bigint, so it comes back in eight bytes; it is narrowed to int32 to be passed
        // back to the unlock as an int4.
        const auto position =
            static_cast<int32_t>(ReadBigEndian(PQgetvalue(result, 0, 0), PQgetlength(result, 0, 0)));
        const std::vector<char> data(PQgetvalue(result, 0, 1),
                                     PQgetvalue(result, 0, 1) + PQgetlength(result, 0, 1));
        PQclear(result);
        // The unlock names the same two keys the lock took: -1 and the label's pos.
        PQclear(Run("unlock", "SELECT pg_advisory_unlock(-1, $1)", {Int4(position)},
                    PGRES_TUPLES_OK));
    }
    // No BEGIN here: in autocommit the update commits on its own, and with synchronous_commit on
    // the server waits for the commit to be flushed before it answers.
    void Update(int32_t key, int copies) override {
        PQclear(Run("update", "UPDATE bench_direct.labels SET copies = $2 WHERE added = $1",
                    {Int4(key), Int4(copies)}, PGRES_COMMAND_OK));
    }

private:
    // Runs `sql` (prepared as `name` on its first use in this session; unprepared without a
    // name) and returns its result, or fails the run when it is not `expected`.
    PGresult* Run(const char* name, const char* sql, const std::vector<PgValueParam>& params,
                  ExecStatusType expected) {
        // Each of the four arrays gets one entry per parameter, all in binary (format 1); the
        // final 1 given to libpq asks for the rows in binary too.
        std::vector<Oid> types;
        std::vector<const char*> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const auto& param : params) {
            types.push_back(param.type);
            values.push_back(param.wire.data());
            lengths.push_back(static_cast<int>(param.wire.size()));
            formats.push_back(1);
        }
        const int n = static_cast<int>(params.size());
        PGresult* result = nullptr;
        // Without a name, PQexecParams parses and plans the statement anew on each call.
        if (!name) {
            result = PQexecParams(m_connection, sql, n, types.data(), values.data(),
                                  lengths.data(), formats.data(), 1);
        } else {
            // A name is prepared only once per session, with the types of its first call, so later
            // calls under that name must keep the same SQL and parameter types.
            if (!m_prepared.count(name)) {
                PGresult* prepared = PQprepare(m_connection, name, sql, n, types.data());
                const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
                PQclear(prepared);
                if (!ok) {
                    PgFail(m_connection, sql);
                }
                m_prepared[name] = true;
            }
            result = PQexecPrepared(m_connection, name, n, values.data(), lengths.data(),
                                    formats.data(), 1);
        }
        // The caller owns a returned result and must free it with PQclear; any other status ends
        // the run.
        if (PQresultStatus(result) != expected) {
            PQclear(result);
            PgFail(m_connection, sql);
        }
        return result;
    }
    // count(*) is a bigint, so its eight-byte binary value is read and narrowed to int32.
    int32_t Count(const char* name, const char* sql, const std::vector<PgValueParam>& params) {
        PGresult* result = Run(name, sql, params, PGRES_TUPLES_OK);
        const auto n =
            static_cast<int32_t>(ReadBigEndian(PQgetvalue(result, 0, 0), PQgetlength(result, 0, 0)));
        PQclear(result);
        return n;
    }
    // Each row's seven values are decoded into a Row, so the figure includes reading every value;
    // the rows are then dropped and the result is freed here, so callers hand ownership over.
    static size_t Rows(PGresult* result) {
        const int n = PQntuples(result);
        std::vector<Row> rows;
        rows.reserve(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            // added, copies, edit and print are integer columns, four bytes each in binary.
            auto number = [&](int c) {
                return static_cast<int32_t>(
                    ReadBigEndian(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
            };
            // A text stops at its first zero byte within the value's length, the same cut the
            // SQLite baseline makes.
            auto text = [&](int c) {
                const char* bytes = PQgetvalue(result, r, c);
                return std::string(bytes, strnlen(bytes, static_cast<size_t>(
                                                             PQgetlength(result, r, c))));
            };
            rows.push_back({number(0), text(1), text(2), text(3), number(4), number(5), number(6)});
        }
        PQclear(result);
        return static_cast<size_t>(n);
    }

    // m_prepared records each statement name prepared in this session; only its keys are used.
    std::string m_uri;
    PGconn* m_connection = nullptr;
    std::map<std::string, bool> m_prepared;
};

// Turns the server's fsync off for as long as it lives, and back to what it was after (also when
// the run ends early through exit), waiting until new sessions see each change. Nothing changes
// when the role may not, or when fsync is off already.
class FsyncOff {
public:
    // The role and the current value are checked on a connection of its own; only when both allow
    // it does this object become s_active, and only then does anything change on the server.
    explicit FsyncOff(const std::string& uri) : m_uri(uri) {
        PGconn* connection = PgConnect(m_uri);
        if (PgValue(connection, "SHOW is_superuser") != "on") {
            std::printf("  (not a superuser: the build commits every label to the disk)\n");
        } else if (PgValue(connection, "SHOW fsync") != "on") {
            std::printf("  (fsync is off on this server already)\n");
        } else {
            // What ALTER SYSTEM had set before, if anything, to put back as it was.
            m_previous = PgValue(connection, "SELECT setting FROM pg_file_settings WHERE name = "
                                             "'fsync' AND sourcefile LIKE '%postgresql.auto.conf' "
                                             "ORDER BY seqno DESC LIMIT 1");
            // s_active is set and the handler registered before ALTER SYSTEM, so a PgFail from
            // here on, which calls exit, still puts fsync back.
            s_active = this;
            // A lambda without captures converts to the plain function pointer atexit takes; it
            // reaches the object through s_active, which Restore clears, so the handler does
            // nothing once the destructor has run.
            std::atexit([] {
                if (s_active) {
                    s_active->Restore();
                }
            });
            PgExec(connection, "ALTER SYSTEM SET fsync = off");
            // ALTER SYSTEM only writes the setting into postgresql.auto.conf; pg_reload_conf makes
            // the server read it.
            PgExec(connection, "SELECT pg_reload_conf()");
        }
        PQfinish(connection);
        // The reload is taken up after it is signalled, so new sessions are polled until they
        // report off; the run stops when they never do.
        if (s_active == this && !WaitFor("off")) {
            std::fprintf(stderr, "postgresql: the server did not take fsync = off\n");
            std::exit(1);
        }
    }
    ~FsyncOff() { Restore(); }
    // True only while this object has turned fsync off and not yet restored it; main uses it to
    // mark the build figure.
    bool Active() const { return s_active == this; }
    FsyncOff(const FsyncOff&) = delete;
    FsyncOff& operator=(const FsyncOff&) = delete;

private:
    // Never exits: it may run within exit.
    void Restore() {
        // s_active is cleared before anything else, so the destructor and the atexit handler
        // restore at most once between them.
        if (s_active != this) {
            return;
        }
        s_active = nullptr;
        // With nothing set before, RESET removes the entry from postgresql.auto.conf and the
        // server's own configuration applies again; otherwise the earlier value is written back.
        const std::string sql = m_previous.empty()
                                    ? "ALTER SYSTEM RESET fsync"
                                    : "ALTER SYSTEM SET fsync = '" + m_previous + "'";
        bool restored = false;
        if (PGconn* connection = TryConnect()) {
            restored = TryExec(connection, sql) && TryExec(connection, "SELECT pg_reload_conf()");
            PQfinish(connection);
        }
        // Waiting for "on" and the CHECKPOINT are tried only when the change went through; any
        // failure leaves `restored` false and ends in the message below.
        restored = restored && WaitFor("on");
        if (PGconn* connection = restored ? TryConnect() : nullptr) {
            // Everything written so far goes to the disk now, not in the middle of a
            // measurement.
            restored = TryExec(connection, "CHECKPOINT");
            PQfinish(connection);
        }
        if (!restored) {
            std::fprintf(stderr, "postgresql: fsync may still be off on the server: run %s and "
                                 "SELECT pg_reload_conf() there\n",
                         sql.c_str());
        }
    }
    // Like PgConnect but without its options, and it returns null rather than exiting on failure.
    PGconn* TryConnect() const {
        const char* keywords[] = {"dbname", nullptr};
        const char* values[] = {m_uri.c_str(), nullptr};
        PGconn* connection = PQconnectdbParams(keywords, values, 1);
        // A connection object that failed is freed before null is returned.
        if (connection && PQstatus(connection) != CONNECTION_OK) {
            PQfinish(connection);
            connection = nullptr;
        }
        return connection;
    }
    static bool TryExec(PGconn* connection, const std::string& sql) {
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    // Polls up to 100 times, 50 ms apart plus the time each connection takes, so it gives up after
    // five seconds at the least; each try opens a new session and compares SHOW fsync with
    // `setting`.
    bool WaitFor(const char* setting) const {
        for (int i = 0; i < 100; ++i) {
            bool seen = false;
            if (PGconn* connection = TryConnect()) {
                PGresult* result = PQexec(connection, "SHOW fsync");
                seen = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 &&
                       std::strcmp(PQgetvalue(result, 0, 0), setting) == 0;
                PQclear(result);
                PQfinish(connection);
            }
            if (seen) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The one object that has changed fsync, or null; static so that the capture-free atexit
    // handler can reach it.
    static inline FsyncOff* s_active = nullptr;
    std::string m_uri;
    // Empty when ALTER SYSTEM had no fsync entry before.
    std::string m_previous;
};

// Prints one row under the header main prints, in its column widths of 34, 12, 12 and 8; the ratio
// is ours over direct, so a figure above 1 means the store is slower.
void Report(const char* what, double ours, double direct, const char* note) {
    std::printf("%-34s %12.1f %12.1f %8.2f   %s\n", what, ours, direct, ours / direct, note);
}

struct Options {
    // Defaults: 100,000 labels, the SQLite backend, libpq's own settings and a normal build.
    int count = 100000;
    std::string folder;
    bool postgresql = false;
    std::string server;
    bool fastBuild = false;
};

[[noreturn]] void Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [labels] [folder] [--backend sqlite|postgresql] [--server URI] "
                 "[--fast-build]\n",
                 program);
    std::exit(2);
}

// Flags may come anywhere among the positional arguments; the first positional is the label count
// and the second the folder.
Options ParseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const std::string& name) {
            // Takes "--name=value" or "--name value": "--backend=sqlite" gives what follows the
            // '=', while "--backend" alone takes the next argument and skips over it; a flag last
            // on the line with no value is a usage error.
            if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) {
                return arg.substr(name.size() + 1);
            }
            if (i + 1 >= argc) {
                Usage(argv[0]);
            }
            return std::string(argv[++i]);
        };
        if (arg == "--backend" || arg.starts_with("--backend=")) {
            const std::string backend = value("--backend");
            // An empty value, as from "--backend=", names neither backend and ends in the usage
            // message.
            if (backend == "postgresql") {
                options.postgresql = true;
            } else if (backend != "sqlite") {
                Usage(argv[0]);
            }
        } else if (arg == "--server" || arg.starts_with("--server=")) {
            options.server = value("--server");
        } else if (arg == "--fast-build") {
            options.fastBuild = true;
        } else if (arg.starts_with("-")) {
            // Any other word starting with '-' is unknown and ends the run.
            Usage(argv[0]);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() > 2) {
        Usage(argv[0]);
    }
    if (!positional.empty()) {
        // atoi gives 0 for text that is no number, so such a count fails the check below; main's
        // later use of the first label and of the label at count / 2 relies on at least two
        // labels.
        options.count = std::atoi(positional[0].c_str());
        if (options.count < 2) {
            Usage(argv[0]);
        }
    }
    // Without a folder, a tagdesk-bench folder in the system's temporary directory is used.
    options.folder = positional.size() > 1
                         ? positional[1]
                         : (std::filesystem::temp_directory_path() / "tagdesk-bench").string();
    return options;
}

// Builds the label file at `path` through the store, one label after another as a user adds
// them. False when a label could not be added.
bool BuildLabelFile(const std::string& path, const Labels& labels) {
    // The clock starts at the first label's key, 1600000000 in main's list, and is the store's
    // current clock while the file is built.
    SteppingClock clock(labels.front().first);
    ::Clock::SetCurrent(&clock);
    // Durable writes are off during the build only; they are set back on, and the clock unset, on
    // every path out, since a failure ends the loop through `built` rather than a return.
    recman::SetDurableWrites(false);
    CLabelFile file;
    // After a failed Create, no label is inserted.
    bool built = file.Create(path) == StoreResult::Success;
    if (!built) {
        std::fprintf(stderr, "The label file %s could not be made. %s\n", path.c_str(),
                     recman::PgRecordFile::LastServerMessage().c_str());
    }
    for (size_t i = 0; built && i < labels.size(); ++i) {
        std::unique_ptr<CLabelHandle> handle;
        // Each label goes in through InsertLabel with its own handle, which is dropped at the end
        // of the iteration.
        const StoreResult result = file.InsertLabel(labels[i].second, handle);
        if (result != StoreResult::Success) {
            std::fprintf(stderr, "Label %d could not be added: %d\n", labels[i].first,
                         static_cast<int>(result));
            built = false;
        }
    }
    recman::SetDurableWrites(true);
    ::Clock::SetCurrent(nullptr);
    return built;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    const int count = options.count;
    const std::string& folder = options.folder;
    // The folder is made if it is not there; the label file is Labels.lbl inside it, under an
    // absolute path.
    std::filesystem::create_directories(folder);
    const std::string ours = std::filesystem::absolute(folder + "/Labels.lbl").string();

    // A fixed seed, so both backends and every run get the same labels, with keys running up by
    // one from 1600000000.
    std::mt19937 rng(2026);
    Labels labels;
    labels.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        labels.emplace_back(static_cast<int32_t>(1600000000 + i), MakeLabel(rng, i));
    }

    std::unique_ptr<recman::ServerBackend> server;
    std::unique_ptr<Baseline> baseline;
    PgDirect* pgDirect = nullptr;
    if (options.postgresql) {
        // Without a URI, libpq's own settings say where the server is.
        const std::string uri = options.server.empty() ? "postgresql:///" : options.server;
        std::printf("Building %d labels on the PostgreSQL server, linked from %s ...\n", count,
                    ours.c_str());
        server = std::make_unique<recman::ServerBackend>(uri, "store_bench_");
        recman::SetBackend(server.get());
        std::string message;
        // Whatever an earlier run left, the link file and the label file's data on the server, is
        // removed before the build.
        recman::RemoveFile(ours);
        recman::PgRecordFile::RemoveFromServer(server->TargetFor(ours), message);
        auto direct = std::make_unique<PgDirect>(uri);
        // The raw pointer stays valid after the unique_ptr is moved into `baseline`, since the
        // object itself does not move; it gives main the ReadLocked call that the interface lacks.
        pgDirect = direct.get();
        {
            // The block bounds fsyncOff: its destructor puts fsync back and checkpoints before the
            // VACUUM and every measurement below.
            std::unique_ptr<FsyncOff> fsyncOff;
            if (options.fastBuild) {
                fsyncOff = std::make_unique<FsyncOff>(uri);
            }
            auto start = Timer::now();
            if (!BuildLabelFile(ours, labels)) {
                return 1;
            }
            // SecondsSince is taken twice, so the seconds and the rate rest on two slightly
            // different moments.
            std::printf("  label file through the store: %.1f s (%.0f labels/s)%s\n",
                        SecondsSince(start), count / SecondsSince(start),
                        fsyncOff && fsyncOff->Active() ? ", fsync off" : "");
            start = Timer::now();
            direct->Build(labels);
            std::printf("  bench_direct.labels, 500 rows a statement: %.1f s\n",
                        SecondsSince(start));
        }
        // Both tables as the server's autovacuum leaves them after a load, before any
        // measurement rather than at an unknown moment during one.
        const auto start = Timer::now();
        // The store's table on the server is found from the link file's target, looked up by name
        // in tagdesk.label_files.
        PGconn* connection = PgConnect(uri);
        recman::LinkTarget target;
        if (recman::ReadLinkFile(ours, target) != 0) {
            std::fprintf(stderr, "%s is not a link file.\n", ours.c_str());
            return 1;
        }
        std::string name = target.labelFile;
        // Each single quote is doubled so the name can sit in the SQL literal below: a'b becomes
        // a''b, and `at` moves past both quotes.
        for (size_t at = 0; (at = name.find('\'', at)) != std::string::npos; at += 2) {
            name.insert(at, 1, '\'');
        }
        const std::string table =
            PgValue(connection, "SELECT 'tagdesk.records_' || id FROM tagdesk.label_files "
                                "WHERE name = '" + name + "'");
        // VACUUM cannot run inside a transaction block; PgExec's plain PQexec runs it in
        // autocommit.
        PgExec(connection, "VACUUM ANALYZE " + table);
        PgExec(connection, "VACUUM ANALYZE bench_direct.labels");
        PQfinish(connection);
        std::printf("  VACUUM ANALYZE %s and bench_direct.labels: %.1f s\n", table.c_str(),
                    SecondsSince(start));
        baseline = std::move(direct);
    } else {
        std::printf("Building %d labels in %s ...\n", count, folder.c_str());
        recman::RemoveFile(ours);
        if (!BuildLabelFile(ours, labels)) {
            return 1;
        }
        auto direct = std::make_unique<SqliteDirect>(folder + "/direct.db");
        direct->Build(labels);
        baseline = std::move(direct);
    }

    // The header's widths match the row format of Report.
    std::printf("\n%-34s %12s %12s %8s\n", "microseconds (median)", "ours", baseline->Name(),
                "ratio");
    size_t found = 0;
    // Our side opens the file into a local CLabelFile that goes out of scope at the end of each
    // call; a failed open ends the run.
    auto [openOurs, openDirect] = Measure(
        11,
        [&] {
            CLabelFile file;
            if (file.Open(ours) != StoreResult::Success) {
                std::fprintf(stderr, "%s could not be opened.\n", ours.c_str());
                std::exit(1);
            }
        },
        // Opening keeps only the total.
        [&] {
            baseline->Open();
            baseline->Total();
            baseline->Close();
        });
    Report("open with counts", openOurs, openDirect, "");

    // One file and one baseline session stay open for all the measurements below.
    CLabelFile file;
    file.Open(ours);
    baseline->Open();
    RetrievalCriteria search;
    // Lowercase "qa" against the baseline's "QA" is not a mismatch: the baseline raises its prefix
    // to upper case itself.
    search.Spine = "qa";
    search.Order = RetrievalOrder::Spine;
    auto [searchOurs, searchDirect] = Measure(
        51,
        [&] {
            int32_t n = 0;
            std::vector<CLabelSummary> list;
            std::unique_ptr<CLabelHandle> handle;
            file.Retrieve(search, n, list, handle, true);
            // found keeps the size of the last run's list, for the note.
            found = list.size();
        },
        [&] { baseline->Search("QA"); });
    const std::string note = std::to_string(found) + " labels";
    Report("spine-prefix search", searchOurs, searchDirect, note.c_str());

    auto [allOurs, allDirect] = Measure(
        5,
        [&] {
            int32_t n = 0;
            std::vector<CLabelSummary> list;
            std::unique_ptr<CLabelHandle> handle;
            // Default criteria, reported below as List All.
            file.Retrieve(RetrievalCriteria{}, n, list, handle, true);
            found = list.size();
        },
        [&] { baseline->ListAll(); });
    const std::string allNote = std::to_string(found) + " summaries";
    Report("List All", allOurs, allDirect, allNote.c_str());

    auto [countOurs, countDirect] = Measure(
        11,
        [&] {
            LabelCounts counts;
            file.CountLabels(counts);
        },
        [&] {
            int32_t counts[4];
            baseline->Counts(counts);
        });
    Report("CountLabels", countOurs, countDirect, "");

    // The middle label, which exists since the count is at least two.
    const int32_t key = labels[static_cast<size_t>(count / 2)].first;
    // The handle is dropped at the end of each call, so every call reads and locks afresh.
    auto readLocked = [&] {
        std::unique_ptr<CLabelHandle> handle;
        if (file.ReadLabel(key, handle, true) != StoreResult::Success) {
            std::fprintf(stderr, "Label %d could not be read and locked.\n", key);
            std::exit(1);
        }
    };
    // On either backend the direct side here reads without any lock, as the note says.
    auto [lockOurs, lockDirect] = Measure(1001, readLocked, [&] { baseline->Read(key); });
    const std::string lockNote = std::string(baseline->Name()) + ": the read alone";
    Report("read-lock-unlock one label", lockOurs, lockDirect, lockNote.c_str());
    // On PostgreSQL a second row sets the same store read against a locked read plus unlock in two
    // calls.
    if (pgDirect) {
        auto [lockedOurs, lockedDirect] =
            Measure(1001, readLocked, [&] { pgDirect->ReadLocked(key); });
        Report("read-lock-unlock one label", lockedOurs, lockedDirect,
               "libpq: locked read, unlock (2 calls)");
    }

    // The handle is held through all the update runs, so each update goes through the same record.
    std::unique_ptr<CLabelHandle> handle;
    if (file.ReadLabel(key, handle, true) != StoreResult::Success) {
        std::fprintf(stderr, "Label %d could not be read.\n", key);
        return 1;
    }
    int copies = 1;
    auto [updateOurs, updateDirect] = Measure(
        21,
        [&] {
            // One counter drives both sides, cycling copies through 1 to 9: our side writes 2, the
            // direct side 3, our side 4, and so on, so each side's value always differs from its
            // last.
            handle->Record().Copies = 1 + (copies++ % 9);
            if (handle->Update() != 0) {
                std::fprintf(stderr, "Label %d could not be updated.\n", key);
                std::exit(1);
            }
        },
        [&] { baseline->Update(key, 1 + (copies++ % 9)); });
    Report("Update of one label (durable)", updateOurs, updateDirect, "");
    // The handle is released before the baseline closes and before `file` goes out of scope at the
    // end of main.
    handle.reset();
    baseline->Close();
    return 0;
}
