// The connection to PostgreSQL under the shared label files, against the private test server:
// connecting and failing to, values through binary parameters and results both ways, the
// status each kind of server fault gives, a session ended under the program's feet, and
// advisory locks between sessions.
#include "PgTestServer.h"

#include "recman/PgConnection.h"
#include "recman/Status.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

using namespace recman;

namespace {

// ASSERT in a void helper returns only from the helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test. A successful connect must also give a connection
// object that reports itself healthy.
void Connect(const std::string& uri, std::unique_ptr<PgConnection>& out) {
    std::string message;
    ASSERT_EQ(PgConnection::Connect(uri, out, message), Status::Success) << uri << ": " << message;
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Healthy());
}

// Runs a statement that must succeed.
void RunSql(PgConnection& connection, const std::string& sql,
            const std::vector<PgParam>& params = {}) {
    // The SQL and the server's message are streamed on failure, so a failing setup statement shows
    // why it failed.
    ASSERT_EQ(connection.Exec(sql, params), Status::Success)
        << sql << ": " << connection.LastError();
}

// A loopback port nothing listens on: one the kernel handed out and took back.
int ClosedPort() {
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads which one. No
    // listen is ever called, and closing the socket frees the port, so nothing answers there. Any
    // failure returns 0, which the test checks for.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

// Lower-case hex, two digits per byte, high nibble first: bytes 0x00 0xfe give "00fe". The cast to
// uint8_t keeps bytes of 0x80 and above from indexing kHex with a negative value where char is
// signed.
std::string Hex(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += kHex[static_cast<uint8_t>(c) >> 4];
        out += kHex[static_cast<uint8_t>(c) & 0x0f];
    }
    return out;
}

// Waits until the server has ended the session `pid` (its locks are given up before it leaves
// pg_stat_activity). False when it is still there after half a minute.
bool WaitForSessionEnd(PgConnection& observer, int pid) {
    // 3000 tries with a 10 ms sleep between them give about 30 seconds. A failed query ends the
    // wait at once with false.
    for (int tries = 0; tries < 3000; ++tries) {
        PgResult result;
        if (observer.Exec("SELECT count(*) FROM pg_stat_activity WHERE pid = $1",
                          {PgParam::Int(pid)}, result) != Status::Success) {
            return false;
        }
        // A count of 0 means the session has left pg_stat_activity.
        if (result.Int(0, 0) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Most connection tests run once per transport, since the server treats socket and TCP sessions
// differently.
enum class Way { Socket, Tcp };

std::string UriFor(Way way) {
    return way == Way::Socket ? pgtest::SocketUri() : pgtest::TcpUri();
}

const char* NameOf(Way way) {
    return way == Way::Socket ? "socket" : "tcp";
}

} // namespace

// StatusOfSqlState maps whole five-character codes, not classes. 23503 shares its class with 23505
// but stays IoError, and 40000 stays IoError while 40001 and 40P01 give FileInUse. An empty state
// gives IoError too.
TEST(PgConnection, SqlStatesGiveTheirStatuses) {
    const struct {
        const char* state;
        int status;
    } cases[] = {
        {"23505", Status::DuplicateKey},
        {"08000", Status::ServerNotReachable},
        {"08006", Status::ServerNotReachable},
        {"08P01", Status::ServerNotReachable},
        {"57P01", Status::ServerNotReachable},
        {"57P02", Status::ServerNotReachable},
        {"57P03", Status::ServerNotReachable},
        {"55P03", Status::FileInUse},
        {"40P01", Status::FileInUse},
        {"40001", Status::FileInUse},
        {"53100", Status::DiskFull},
        {"42501", Status::PermissionError},
        // Neighbours of the ones above stay plain errors.
        {"23503", Status::IoError},
        {"57014", Status::IoError},
        {"53200", Status::IoError},
        {"42601", Status::IoError},
        {"40000", Status::IoError},
        {"", Status::IoError},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusOfSqlState(c.state), c.status) << "SQLSTATE " << c.state;
    }
}

// Connect leaves each session with synchronous_commit on and client_min_messages at warning. It
// also sets TCP keepalives of 10, 5 and 3 for idle, interval and count, which a socket session
// reports as 0. pg_backend_pid must equal ServerPid, and current_user must be the name of the
// process's user.
TEST(PgConnection, ConnectsWithItsSessionSettings) {
    for (Way way : {Way::Socket, Way::Tcp}) {
        SCOPED_TRACE(NameOf(way));
        std::unique_ptr<PgConnection> connection;
        ASSERT_NO_FATAL_FAILURE(Connect(UriFor(way), connection));

        PgResult result;
        ASSERT_EQ(connection->Exec("SELECT pg_backend_pid(), current_setting('synchronous_commit'),"
                                   " current_setting('client_min_messages'),"
                                   " current_setting('tcp_keepalives_idle'),"
                                   " current_setting('tcp_keepalives_interval'),"
                                   " current_setting('tcp_keepalives_count'), current_user",
                                   {}, result),
                  Status::Success)
            << connection->LastError();
        ASSERT_EQ(result.Rows(), 1);
        EXPECT_GT(connection->ServerPid(), 0);
        EXPECT_EQ(result.Int(0, 0), connection->ServerPid());
        EXPECT_EQ(result.Text(0, 1), "on");
        EXPECT_EQ(result.Text(0, 2), "warning");
        // The server keeps keepalive settings for TCP sessions only.
        const std::string idle = way == Way::Tcp ? "10" : "0";
        EXPECT_EQ(result.Text(0, 3), idle);
        EXPECT_EQ(result.Text(0, 4), way == Way::Tcp ? "5" : "0");
        EXPECT_EQ(result.Text(0, 5), way == Way::Tcp ? "3" : "0");
        // The role named after the user of the process, root in a test run.
        const passwd* user = ::getpwuid(::geteuid());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(result.Text(0, 6), user->pw_name);
    }
}

// Every way of not reaching a usable server gives ServerNotReachable, with no connection object
// and a non-empty message that has no trailing line end. These include a refused port, a missing
// socket, a name that does not resolve, a missing database or role, and a URI libpq rejects.
// connect_timeout keeps the name lookup case short.
TEST(PgConnection, UnreachableServersAreReportedWithLibpqsWords) {
    const std::string port = std::to_string(ClosedPort());
    const struct {
        const char* what;
        std::string uri;
    } cases[] = {
        {"nothing listens on the port", "postgresql://127.0.0.1:" + port + "/tagdesk_test"},
        {"no socket in the folder",
         "postgresql:///tagdesk_test?host=" + pgtest::UriEscaped(pgtest::Folder()) +
             "&port=" + pgtest::Port()},
        {"socket folder missing", "postgresql:///tagdesk_test?host=/nonexistent/tagdesk-sock"},
        {"host name that does not resolve",
         "postgresql://no-such-host.invalid/tagdesk_test?connect_timeout=3"},
        {"no such database", pgtest::SocketUri("no_such_database")},
        {"no such role", pgtest::SocketUri() + "&user=no_such_role"},
        {"not a URI libpq takes", "postgresql://[::1/tagdesk_test"},
    };
    // A port of "0" means ClosedPort failed, and the first case would not test a closed port.
    ASSERT_NE(port, "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PgConnection> connection;
        std::string message;
        EXPECT_EQ(PgConnection::Connect(c.uri, connection, message), Status::ServerNotReachable)
            << c.uri;
        EXPECT_FALSE(connection);
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message.back(), '\n');
    }
}

// Each byte string goes to the server twice: as a binary bytea parameter, and as hex text that the
// server decodes itself. Equality proves the binary parameter arrived unchanged. The row is then
// stored and read back, both as binary and as the server's own hex, to check the reading side.
TEST(PgConnection, BytesGoBothWaysUnchanged) {
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte += static_cast<char>(i);
    }
    std::string large;
    // One byte per round, so the loop ends at exactly 1 << 20 bytes.
    for (uint32_t i = 0; large.size() < (1u << 20); ++i) {
        large += static_cast<char>((i * 2654435761u) >> 24);
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"every byte value", everyByte},
        {"every byte value backwards", std::string(everyByte.rbegin(), everyByte.rend())},
        {"empty", ""},
        {"zero bytes only", std::string(5, '\0')},
        {"a backslash escape in text form", "\\x41\\\\'"},
        {"a mebibyte", large},
    };
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    ASSERT_NO_FATAL_FAILURE(
        RunSql(*connection, "CREATE TEMP TABLE blobs (id int8 PRIMARY KEY, data bytea NOT NULL)"));
    int64_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        // The server reads the same bytes as a hex text that it decodes itself.
        PgResult result;
        ASSERT_EQ(connection->Exec("SELECT $1 = decode($2, 'hex'), length($1)",
                                   {PgParam::Bytes(c.bytes), PgParam::Text(Hex(c.bytes))}, result),
                  Status::Success)
            << connection->LastError();
        // Boolean columns read as 1 or 0 through Int.
        EXPECT_EQ(result.Int(0, 0), 1);
        EXPECT_EQ(result.Int(0, 1), static_cast<int64_t>(c.bytes.size()));

        ASSERT_NO_FATAL_FAILURE(RunSql(*connection, "INSERT INTO blobs VALUES ($1, $2)",
                                       {PgParam::Int(id), PgParam::Bytes(c.bytes)}));
        ASSERT_EQ(connection->Exec("SELECT data, encode(data, 'hex') FROM blobs WHERE id = $1",
                                   {PgParam::Int(id)}, result),
                  Status::Success)
            << connection->LastError();
        ASSERT_EQ(result.Rows(), 1);
        EXPECT_FALSE(result.IsNull(0, 0));
        EXPECT_TRUE(result.Bytes(0, 0) == c.bytes);
        EXPECT_EQ(result.Text(0, 1), Hex(c.bytes));
    }
    // The span form sends the same bytes.
    const uint8_t raw[] = {0, 1, 0xfe, 0xff};
    PgResult result;
    ASSERT_EQ(connection->Exec("SELECT $1 = '\\x0001feff'::bytea",
                               {PgParam::Bytes(std::span<const uint8_t>(raw))}, result),
              Status::Success);
    EXPECT_EQ(result.Int(0, 0), 1);
}

// The values cover zero, both signs, byte and 32-bit boundaries, int32 max + 1 and both int64
// ends. 0x0102030405060708 has a different value in each byte, so any byte order mistake in the
// binary encoding changes it.
TEST(PgConnection, IntegersGoBothWaysUnchanged) {
    const int64_t cases[] = {
        0,
        1,
        -1,
        255,
        256,
        -256,
        int64_t{1} << 32,
        (int64_t{1} << 32) + 1,
        -(int64_t{1} << 32),
        0x0102030405060708,
        std::numeric_limits<int32_t>::max() + int64_t{1},
        std::numeric_limits<int64_t>::max(),
        std::numeric_limits<int64_t>::min(),
    };
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    for (int64_t value : cases) {
        SCOPED_TRACE(value);
        PgResult result;
        // The server's own text of the number checks the sending; the binary column the
        // reading.
        ASSERT_EQ(
            connection->Exec("SELECT $1::int8, $1::int8::text", {PgParam::Int(value)}, result),
            Status::Success)
            << connection->LastError();
        EXPECT_EQ(result.Int(0, 0), value);
        // Text also reads a binary int8 column as its decimal form, matching the server's own text
        // in column 1.
        EXPECT_EQ(result.Text(0, 0), std::to_string(value));
        EXPECT_EQ(result.Text(0, 1), std::to_string(value));
    }
}

// Int widens int2, int4 and oid to int64 and reads booleans as 1 and 0. It reads text holding a
// whole decimal number as that number, and other text as 0. An oid of 4000000000 is above int32
// max, so it comes out positive only when read as unsigned. A float8 reads as 0 through Int, and
// its text is not checked here (nullptr). char(3) keeps its padding blank.
TEST(PgConnection, ColumnsOfOtherTypesReadAsTheirValues) {
    const struct {
        const char* expression;
        int64_t number;
        const char* text;
    } cases[] = {
        {"7::int4", 7, "7"},
        {"(-7)::int4", -7, "-7"},
        {"(-2147483648)::int4", -2147483648LL, "-2147483648"},
        {"(-2)::int2", -2, "-2"},
        {"32767::int2", 32767, "32767"},
        {"true", 1, "t"},
        {"false", 0, "f"},
        {"4000000000::oid", 4000000000LL, "4000000000"},
        {"'123'::text", 123, "123"},
        {"'-45'::varchar", -45, "-45"},
        {"'12x'::text", 0, "12x"},
        {"'Grüße'::text", 0, "Grüße"},
        {"'ab'::char(3)", 0, "ab "},
        {"1.5::float8", 0, nullptr},
    };
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        PgResult result;
        ASSERT_EQ(connection->Exec(std::string("SELECT ") + c.expression, {}, result),
                  Status::Success)
            << connection->LastError();
        ASSERT_EQ(result.Rows(), 1);
        ASSERT_EQ(result.Columns(), 1);
        EXPECT_EQ(result.Int(0, 0), c.number);
        if (c.text) {
            EXPECT_EQ(result.Text(0, 0), c.text);
        }
    }
}

// Text parameters take the type of their SQL cast: "41" as int4 plus 1 gives 42. NULL parameters
// give NULL columns, which read as 0 and as empty bytes.
TEST(PgConnection, TextAndNullParameters) {
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    PgResult result;
    ASSERT_EQ(connection->Exec("SELECT $1::text || '!', $2::int4 + 1, $3::bytea IS NULL, $4::int8,"
                               " $5::date + 1",
                               {PgParam::Text("Grüße"), PgParam::Text("41"), PgParam::Null(),
                                PgParam::Null(), PgParam::Text("2026-12-31")},
                               result),
              Status::Success)
        << connection->LastError();
    EXPECT_EQ(result.Text(0, 0), "Grüße!");
    EXPECT_EQ(result.Int(0, 1), 42);
    EXPECT_EQ(result.Int(0, 2), 1);
    EXPECT_TRUE(result.IsNull(0, 3));
    EXPECT_EQ(result.Int(0, 3), 0);
    EXPECT_TRUE(result.Bytes(0, 3).empty());
    EXPECT_FALSE(result.IsNull(0, 4));

    // Outside the rows and columns everything reads as NULL.
    const std::pair<int, int> outside[] = {{1, 0}, {-1, 0}, {0, 5}, {0, -1}};
    for (auto [row, column] : outside) {
        EXPECT_TRUE(result.IsNull(row, column)) << row << "," << column;
        EXPECT_EQ(result.Int(row, column), 0);
        EXPECT_TRUE(result.Bytes(row, column).empty());
        EXPECT_EQ(result.Text(row, column), "");
    }
    PgResult empty;
    EXPECT_EQ(empty.Rows(), 0);
    EXPECT_TRUE(empty.IsNull(0, 0));
}

// Each case gets a fresh connection with its own temp table t and runs its setup first.
// tagdesk_private has all PUBLIC privileges revoked, so another role is refused. The DO blocks
// raise chosen codes without the real condition. After a failure, LastSqlState and LastError
// describe it, and the next successful statement clears both.
TEST(PgConnection, ServerFaultsGiveTheirStatuses) {
    const struct {
        const char* what;
        const char* setup; // run first, through the same connection
        const char* sql;
        int status;
        const char* state;
    } cases[] = {
        {"unique key taken", "INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (1)",
         Status::DuplicateKey, "23505"},
        {"no privilege on the table", "SET ROLE nobody", "SELECT * FROM tagdesk_private",
         Status::PermissionError, "42501"},
        {"disk full", nullptr,
         "DO $$ BEGIN RAISE EXCEPTION 'no room' USING ERRCODE = '53100'; END $$", Status::DiskFull,
         "53100"},
        {"serialization failure", nullptr,
         "DO $$ BEGIN RAISE EXCEPTION 'retry' USING ERRCODE = '40001'; END $$", Status::FileInUse,
         "40001"},
        {"deadlock", nullptr,
         "DO $$ BEGIN RAISE EXCEPTION 'deadlock' USING ERRCODE = '40P01'; END $$",
         Status::FileInUse, "40P01"},
        {"syntax error", nullptr, "SELEC 1", Status::IoError, "42601"},
        {"division by zero", nullptr, "SELECT 1 / 0", Status::IoError, "22012"},
        {"no such table", nullptr, "SELECT * FROM no_such_table", Status::IoError, "42P01"},
    };
    std::unique_ptr<PgConnection> owner;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), owner));
    // Made by a separate owner session before the cases, so the SET ROLE case reads a table its
    // role has no right to; DROP IF EXISTS clears a table left by an earlier aborted run.
    ASSERT_EQ(owner->ExecScript("DROP TABLE IF EXISTS tagdesk_private;"
                                "CREATE TABLE tagdesk_private (x int);"
                                "REVOKE ALL ON tagdesk_private FROM PUBLIC"),
              Status::Success)
        << owner->LastError();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PgConnection> connection;
        ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
        ASSERT_NO_FATAL_FAILURE(RunSql(*connection, "CREATE TEMP TABLE t (id int8 PRIMARY KEY)"));
        if (c.setup) {
            ASSERT_NO_FATAL_FAILURE(RunSql(*connection, c.setup));
        }
        EXPECT_EQ(connection->Exec(c.sql), c.status);
        EXPECT_EQ(connection->LastSqlState(), c.state);
        EXPECT_FALSE(connection->LastError().empty());
        // A failed statement leaves the connection as good as before.
        EXPECT_TRUE(connection->Healthy());
        PgResult result;
        EXPECT_EQ(connection->Exec("SELECT 1", {}, result), Status::Success);
        EXPECT_EQ(result.Int(0, 0), 1);
        EXPECT_TRUE(connection->LastError().empty());
        EXPECT_TRUE(connection->LastSqlState().empty());
    }
    ASSERT_NO_FATAL_FAILURE(RunSql(*owner, "DROP TABLE tagdesk_private"));
}

// A real table, not a temp one, so both sessions see it. While the first session holds the row FOR
// UPDATE, NOWAIT fails at once with 55P03, which maps to FileInUse. After COMMIT, the same
// statement succeeds.
TEST(PgConnection, RowLockedElsewhereIsInUse) {
    std::unique_ptr<PgConnection> first;
    std::unique_ptr<PgConnection> second;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), first));
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), second));
    ASSERT_EQ(first->ExecScript("DROP TABLE IF EXISTS tagdesk_rows;"
                                "CREATE TABLE tagdesk_rows (id int8 PRIMARY KEY);"
                                "INSERT INTO tagdesk_rows VALUES (1)"),
              Status::Success)
        << first->LastError();
    ASSERT_NO_FATAL_FAILURE(RunSql(*first, "BEGIN"));
    ASSERT_NO_FATAL_FAILURE(RunSql(*first, "SELECT * FROM tagdesk_rows WHERE id = 1 FOR UPDATE"));
    EXPECT_EQ(second->Exec("SELECT * FROM tagdesk_rows WHERE id = 1 FOR UPDATE NOWAIT"),
              Status::FileInUse);
    EXPECT_EQ(second->LastSqlState(), "55P03");
    ASSERT_NO_FATAL_FAILURE(RunSql(*first, "COMMIT"));
    EXPECT_EQ(second->Exec("SELECT * FROM tagdesk_rows WHERE id = 1 FOR UPDATE NOWAIT"),
              Status::Success)
        << second->LastError();
    ASSERT_NO_FATAL_FAILURE(RunSql(*first, "DROP TABLE tagdesk_rows"));
}

// AffectedRows counts changed rows for UPDATE, DELETE and INSERT, and returned rows for SELECT.
// With 1..10: 1–3 become 101–103 (3), those are deleted (3, leaving 7), nothing is below 0 (0),
// two are inserted (9 rows), and SELECT returns 9.
TEST(PgConnection, ChangesCountTheirRows) {
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    ASSERT_EQ(connection->ExecScript("CREATE TEMP TABLE n (x int8);"
                                     "INSERT INTO n SELECT generate_series(1, 10)"),
              Status::Success)
        << connection->LastError();
    const struct {
        const char* sql;
        int64_t rows;
    } cases[] = {
        {"UPDATE n SET x = x + 100 WHERE x <= 3", 3},
        {"DELETE FROM n WHERE x > 100", 3},
        {"UPDATE n SET x = 0 WHERE x < 0", 0},
        {"INSERT INTO n VALUES (1), (2)", 2},
        {"SELECT * FROM n", 9},
    };
    for (const auto& c : cases) {
        PgResult result;
        ASSERT_EQ(connection->Exec(c.sql, {}, result), Status::Success) << c.sql;
        EXPECT_EQ(result.AffectedRows(), c.rows) << c.sql;
    }
}

// ExecPrepared keeps one server statement per SQL text and parameter kinds. The three INSERTs
// share one, and the SELECT with an Int and with a Text parameter makes two more, so the count is
// 3. The plain Exec of the count adds none. A duplicate key through a prepared statement still
// gives DuplicateKey.
TEST(PgConnection, PreparedStatementsAreReused) {
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    ASSERT_NO_FATAL_FAILURE(
        RunSql(*connection, "CREATE TEMP TABLE p (id int8 PRIMARY KEY, data bytea)"));
    for (int64_t id = 1; id <= 3; ++id) {
        PgResult result;
        ASSERT_EQ(connection->ExecPrepared(
                      "INSERT INTO p VALUES ($1, $2)",
                      {PgParam::Int(id), PgParam::Bytes(std::string(static_cast<size_t>(id), 'x'))},
                      result),
                  Status::Success)
            << connection->LastError();
    }
    PgResult result;
    EXPECT_EQ(connection->ExecPrepared("INSERT INTO p VALUES ($1, $2)",
                                       {PgParam::Int(2), PgParam::Bytes("")}, result),
              Status::DuplicateKey);
    // One statement on the server per text and kinds of parameters.
    ASSERT_EQ(connection->ExecPrepared("SELECT length(data) FROM p WHERE id = $1",
                                       {PgParam::Int(3)}, result),
              Status::Success);
    EXPECT_EQ(result.Int(0, 0), 3);
    ASSERT_EQ(connection->ExecPrepared("SELECT length(data) FROM p WHERE id = $1",
                                       {PgParam::Text("2")}, result),
              Status::Success);
    EXPECT_EQ(result.Int(0, 0), 2);
    ASSERT_EQ(connection->Exec("SELECT count(*) FROM pg_prepared_statements", {}, result),
              Status::Success);
    EXPECT_EQ(result.Int(0, 0), 3);
    // A statement that does not compile is not kept: it fails the same way each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A statement that fails to prepare is not kept, so the second try prepares it again and
        // fails with the same 42601.
        EXPECT_EQ(connection->ExecPrepared("SELEC $1", {PgParam::Int(1)}, result), Status::IoError);
        EXPECT_EQ(connection->LastSqlState(), "42601");
    }
}

// The killer always uses the socket, and the victim uses each transport in turn. With its timeout,
// pg_terminate_backend returns only after the victim's backend has ended. The next call then gives
// ServerNotReachable, marks the connection unhealthy and leaves the result with no rows, though it
// held one before. Every kind of call stays refused after that.
TEST(PgConnection, SessionEndedByTheServerIsNotReachable) {
    for (Way way : {Way::Socket, Way::Tcp}) {
        SCOPED_TRACE(NameOf(way));
        std::unique_ptr<PgConnection> victim;
        std::unique_ptr<PgConnection> killer;
        ASSERT_NO_FATAL_FAILURE(Connect(UriFor(way), victim));
        ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), killer));
        ASSERT_NO_FATAL_FAILURE(RunSql(*victim, "SELECT 1"));
        PgResult result;
        // With a timeout the call returns once the session is gone.
        ASSERT_EQ(killer->Exec("SELECT pg_terminate_backend($1::int4, 30000)",
                               {PgParam::Int(victim->ServerPid())}, result),
                  Status::Success)
            << killer->LastError();
        ASSERT_EQ(result.Int(0, 0), 1);

        EXPECT_EQ(victim->Exec("SELECT 1", {}, result), Status::ServerNotReachable);
        EXPECT_FALSE(victim->LastError().empty());
        EXPECT_FALSE(victim->Healthy());
        EXPECT_EQ(result.Rows(), 0);
        // And so it stays, through every kind of call.
        EXPECT_EQ(victim->Exec("SELECT 1"), Status::ServerNotReachable);
        EXPECT_EQ(victim->ExecPrepared("SELECT 1", {}, result), Status::ServerNotReachable);
        EXPECT_EQ(victim->ExecScript("SELECT 1; SELECT 2"), Status::ServerNotReachable);
        EXPECT_FALSE(victim->LastError().empty());
        // The other session goes on.
        ASSERT_NO_FATAL_FAILURE(RunSql(*killer, "SELECT 1"));
    }
}

// After Close, statements give ServerNotReachable, and a second Close is accepted.
TEST(PgConnection, ClosedConnectionRefusesStatements) {
    std::unique_ptr<PgConnection> connection;
    ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), connection));
    connection->Close();
    EXPECT_FALSE(connection->Healthy());
    EXPECT_EQ(connection->Exec("SELECT 1"), Status::ServerNotReachable);
    connection->Close();
    EXPECT_EQ(connection->ExecScript("SELECT 1"), Status::ServerNotReachable);
}

// A session-level advisory lock on the two-int4 key (7001, 42) blocks other sessions until its
// holder's session ends, by Close or by termination. WaitForSessionEnd makes sure the server has
// released it before the key is tried again. Another key stays free throughout.
TEST(PgConnection, AdvisoryLockIsFreedWhenItsSessionEnds) {
    enum class End { Closed, Terminated };
    for (End end : {End::Closed, End::Terminated}) {
        SCOPED_TRACE(end == End::Closed ? "closed" : "terminated");
        std::unique_ptr<PgConnection> holder;
        std::unique_ptr<PgConnection> other;
        ASSERT_NO_FATAL_FAILURE(Connect(pgtest::TcpUri(), holder));
        ASSERT_NO_FATAL_FAILURE(Connect(pgtest::SocketUri(), other));
        const std::string tryLock = "SELECT pg_try_advisory_lock($1::int4, $2::int4)";
        const std::vector<PgParam> key = {PgParam::Int(7001), PgParam::Int(42)};
        PgResult result;
        ASSERT_EQ(holder->Exec(tryLock, key, result), Status::Success) << holder->LastError();
        EXPECT_EQ(result.Int(0, 0), 1);
        ASSERT_EQ(other->Exec(tryLock, key, result), Status::Success);
        EXPECT_EQ(result.Int(0, 0), 0);
        // Another key is free.
        ASSERT_EQ(other->Exec(tryLock, {PgParam::Int(7001), PgParam::Int(43)}, result),
                  Status::Success);
        EXPECT_EQ(result.Int(0, 0), 1);
        // Gives back the lock on (7001, 43), so the other session holds nothing when it tries the
        // holder's key again.
        ASSERT_NO_FATAL_FAILURE(RunSql(*other, "SELECT pg_advisory_unlock_all()"));

        const int pid = holder->ServerPid();
        if (end == End::Closed) {
            holder->Close();
        } else {
            ASSERT_NO_FATAL_FAILURE(
                RunSql(*other, "SELECT pg_terminate_backend($1::int4)", {PgParam::Int(pid)}));
        }
        // Without this wait, the try below could run before the server has released the ended
        // session's lock and would see 0.
        ASSERT_TRUE(WaitForSessionEnd(*other, pid));
        ASSERT_EQ(other->Exec(tryLock, key, result), Status::Success);
        EXPECT_EQ(result.Int(0, 0), 1);
    }
}
