#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// libpq's own types; only PgConnection.cpp needs its header.
struct pg_conn;
struct pg_result;

namespace recman {

// One parameter of a statement. Bytes go to the server as bytea and integers as int8, both in
// binary (the integer in network byte order), so no value is ever escaped or quoted; text goes
// as text of a type the server infers from the statement, which lets it stand for any type
// written as text ('2026-01-01' for a date). Null is a NULL of an inferred type.
class PgParam {
public:
    enum class Kind { Null, Bytes, Int, Text };

    static PgParam Null() { return PgParam(Kind::Null, {}); }
    static PgParam Bytes(std::string_view bytes) { return PgParam(Kind::Bytes, bytes); }
    static PgParam Bytes(std::span<const uint8_t> bytes) {
        return PgParam(Kind::Bytes, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
    static PgParam Int(int64_t value);
    static PgParam Text(std::string_view text) { return PgParam(Kind::Text, text); }

    Kind GetKind() const { return m_kind; }
    // The type the server is told (bytea, int8, or 0: inferred).
    unsigned TypeOid() const;
    // The value as sent: raw bytes, eight bytes in network order, or the text.
    const std::string& Wire() const { return m_wire; }

private:
    PgParam(Kind kind, std::string_view wire) : m_kind(kind), m_wire(wire) {}

    Kind m_kind;
    std::string m_wire;
};

// The rows of one statement, held until the object goes or is cleared. Results come in binary:
// Bytes gives a bytea value's own bytes; Int reads int8, int4, int2, oid and bool columns (and
// text that holds a decimal number); Text gives text, varchar, char and name columns as they
// are, integers as decimal text, bools as "t" or "f", and other types in the server's binary
// form. A row or column out of range reads as NULL.
class PgResult {
public:
    PgResult() = default;
    ~PgResult();
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int Rows() const;
    int Columns() const;
    // How many rows an INSERT, UPDATE, DELETE (or SELECT) touched; 0 for other statements.
    int64_t AffectedRows() const;

    bool IsNull(int row, int column) const;
    // 0 for NULL and for a column of another type.
    int64_t Int(int row, int column) const;
    // Valid while this result is; empty for NULL.
    std::string_view Bytes(int row, int column) const;
    std::string Text(int row, int column) const;

    void Clear();

private:
    friend class PgConnection;
    void Reset(pg_result* result);
    bool InRange(int row, int column) const;

    pg_result* m_result = nullptr;
};

// The status a failed statement gives, from its SQLSTATE: 5 unique violation; 95 the
// connection failed (class 08) or the server is shutting down or not yet up (57P01, 57P02,
// 57P03); 85 a lock not granted, a deadlock or a serialization failure (55P03, 40P01, 40001);
// 18 the server's disk is full (53100); 94 no privilege (42501); 2 anything else.
int StatusOfSqlState(std::string_view sqlState);

// One connection to a PostgreSQL server. It never reconnects by itself: once the connection
// is lost every statement gives 95 (ServerNotReachable), and the owner decides what to do.
// One thread at a time may use a connection.
class PgConnection {
public:
    // Connects to `uri` (a postgresql:// URI or a key=value connection string; anything libpq
    // takes). The client sends TCP keepalives (first after 10 s idle, then every 5 s, given up
    // after 3 missed) whatever the URI says; the URI may set its own connect_timeout (10 s
    // otherwise). The session then asks the server for the same keepalives toward this client,
    // so that the server ends the session of a client that died, and with it its locks, within
    // a minute; and it commits synchronously. 0 and the open connection in `out`, or 95 with
    // libpq's or the server's words in `message`.
    static int Connect(const std::string& uri, std::unique_ptr<PgConnection>& out,
                       std::string& message);

    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement with parameters $1, $2, ...; its rows, if any, go to `result`. 0, or
    // the status of StatusOfSqlState (95 as well when the connection is gone), with the
    // server's message in LastError().
    int Exec(const std::string& sql, const std::vector<PgParam>& params, PgResult& result);
    int Exec(const std::string& sql, const std::vector<PgParam>& params = {});
    // As Exec, but the statement is prepared on the server on its first use and reused after
    // that (one prepared statement per text and kinds of parameters).
    int ExecPrepared(const std::string& sql, const std::vector<PgParam>& params, PgResult& result);
    // Runs several statements separated by semicolons, without parameters or rows (a schema,
    // say). They run in one transaction unless the text holds its own BEGIN/COMMIT.
    int ExecScript(const std::string& sql);

    // Whether the connection is still up, as far as this side knows.
    bool Healthy() const;
    // The process id of this session on the server (what pg_terminate_backend takes).
    int ServerPid() const { return m_serverPid; }
    // The message and SQLSTATE of the last failed call; empty after a success.
    const std::string& LastError() const { return m_lastError; }
    const std::string& LastSqlState() const { return m_lastSqlState; }

    // Ends the session; every call after it gives 95.
    void Close();

private:
    explicit PgConnection(pg_conn* connection);
    // Takes over `raw` (may be null): keeps its rows in `result` (when given) and returns
    // its status.
    int Finish(pg_result* raw, PgResult* result);
    int Lost(const char* why);

    pg_conn* m_connection = nullptr;
    int m_serverPid = 0;
    std::string m_lastError;
    std::string m_lastSqlState;
    // Names of the prepared statements by their text and parameter kinds.
    std::unordered_map<std::string, std::string> m_prepared;
};

} // namespace recman
