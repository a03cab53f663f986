/*
 * Runs SQL through libpq and turns its answers into statuses and typed values. Exec, ExecPrepared
 * and ExecScript first check Healthy, then build libpq's parameter arrays from PgParam values and
 * hand the raw result to Finish. Finish takes ownership of that result, records the message and
 * SQLSTATE, and maps a failure through StatusOfSqlState. Results are always asked for in binary,
 * so PgResult decodes big-endian integers and bools itself and releases its pg_result with
 * PQclear. Prepared statements are cached per connection in m_prepared, which Close empties
 * together with the session.
 */
#include "PgConnection.h"

#include "Status.h"

#include <libpq-fe.h>

#include <charconv>
#include <utility>

namespace recman {

namespace {

// Type ids of the server's built-in types (pg_type.oid; fixed since the first releases).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kNameOid = 19;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kOidOid = 26;
constexpr Oid kUnknownOid = 705;
constexpr Oid kBpcharOid = 1042;
constexpr Oid kVarcharOid = 1043;

// libpq's format code for binary values; 0 is text.
constexpr int kBinary = 1;

// These types send the same bytes in binary as in text, so Int can parse them as decimal text.
bool IsTextType(Oid type) {
    return type == kTextOid || type == kVarcharOid || type == kBpcharOid || type == kNameOid ||
           type == kUnknownOid;
}

// A big-endian number of `bytes.size()` bytes, sign-extended when `isSigned`.
int64_t ReadBigEndian(std::string_view bytes, bool isSigned) {
    // Example: bytes FF FE, signed, give value 0xFFFE; bit 15 is set, so the high bits are filled
    // and the result is -2. No bytes give 0.
    uint64_t value = 0;
    for (char c : bytes) {
        value = (value << 8) | static_cast<uint8_t>(c);
    }
    const size_t bits = bytes.size() * 8;
    // The bits < 64 guard avoids shifting by 64; eight bytes already fill the whole value, so
    // nothing needs extending.
    if (isSigned && bits > 0 && bits < 64 && (value >> (bits - 1)) & 1) {
        value |= ~uint64_t{0} << bits;
    }
    return static_cast<int64_t>(value);
}

std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    // libpq ends its messages with a newline, which is dropped here; a null message becomes empty.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Notices and warnings of the server are not written to the program's stderr.
void IgnoreNotice(void*, const char*) {}

// The arrays libpq takes for the parameters of one call, pointing into `params`.
struct ParamArrays {
    // The pointers point into each PgParam's own string, so `params` must outlive any libpq call
    // using these arrays. A NULL is sent as a null pointer; only Bytes and Int go in binary.
    explicit ParamArrays(const std::vector<PgParam>& params) {
        for (const PgParam& param : params) {
            types.push_back(param.TypeOid());
            const bool null = param.GetKind() == PgParam::Kind::Null;
            values.push_back(null ? nullptr : param.Wire().data());
            lengths.push_back(static_cast<int>(param.Wire().size()));
            const bool binary =
                param.GetKind() == PgParam::Kind::Bytes || param.GetKind() == PgParam::Kind::Int;
            formats.push_back(binary ? kBinary : 0);
        }
    }
    int Count() const { return static_cast<int>(values.size()); }

    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

} // namespace

// Writes the most significant byte first, so 258 becomes 00 00 00 00 00 00 01 02. A negative value
// goes as its two's complement: -1 gives eight FF bytes.
PgParam PgParam::Int(int64_t value) {
    std::string wire(8, '\0');
    auto bits = static_cast<uint64_t>(value);
    for (int i = 7; i >= 0; --i) {
        wire[static_cast<size_t>(i)] = static_cast<char>(bits & 0xff);
        bits >>= 8;
    }
    return PgParam(Kind::Int, wire);
}

unsigned PgParam::TypeOid() const {
    switch (m_kind) {
    case Kind::Bytes:
        return kByteaOid;
    case Kind::Int:
        return kInt8Oid;
    case Kind::Null:
    case Kind::Text:
        break;
    }
    // Null and Text give 0, which lets the server infer the type from the statement.
    return 0;
}

// --- PgResult ---

PgResult::~PgResult() {
    Clear();
}

// The source is left null, so its destructor frees nothing.
PgResult::PgResult(PgResult&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}

PgResult& PgResult::operator=(PgResult&& other) noexcept {
    // Without the guard, a self-move would still hand the pointer back to itself; the guard just
    // skips the work.
    if (this != &other) {
        Reset(std::exchange(other.m_result, nullptr));
    }
    return *this;
}

// The old result is freed before the new one is taken, which is how Finish takes ownership of a
// raw result.
void PgResult::Reset(pg_result* result) {
    if (m_result) {
        PQclear(m_result);
    }
    m_result = result;
}

void PgResult::Clear() {
    Reset(nullptr);
}

int PgResult::Rows() const {
    return m_result ? PQntuples(m_result) : 0;
}

int PgResult::Columns() const {
    return m_result ? PQnfields(m_result) : 0;
}

int64_t PgResult::AffectedRows() const {
    if (!m_result) {
        return 0;
    }
    // PQcmdTuples gives, say, "3" after an UPDATE of three rows and an empty string for statements
    // without a count; from_chars then fails and 0 stays.
    const std::string_view text = PQcmdTuples(m_result);
    int64_t count = 0;
    std::from_chars(text.data(), text.data() + text.size(), count);
    return count;
}

// Indexes out of range and a missing result all read as out of range, so IsNull reports true for
// them.
bool PgResult::InRange(int row, int column) const {
    return m_result && row >= 0 && column >= 0 && row < PQntuples(m_result) &&
           column < PQnfields(m_result);
}

bool PgResult::IsNull(int row, int column) const {
    return !InRange(row, column) || PQgetisnull(m_result, row, column);
}

std::string_view PgResult::Bytes(int row, int column) const {
    if (IsNull(row, column)) {
        return {};
    }
    return {PQgetvalue(m_result, row, column),
            static_cast<size_t>(PQgetlength(m_result, row, column))};
}

int64_t PgResult::Int(int row, int column) const {
    const std::string_view value = Bytes(row, column);
    if (IsNull(row, column)) {
        return 0;
    }
    const Oid type = PQftype(m_result, column);
    // In binary, integer types of the expected size decode as signed. Oid and bool decode as
    // unsigned, so oid FF FF FF FF is 4294967295, not -1. Any other non-text type reads as 0.
    if (PQfformat(m_result, column) == kBinary) {
        if ((type == kInt8Oid && value.size() == 8) || (type == kInt4Oid && value.size() == 4) ||
            (type == kInt2Oid && value.size() == 2)) {
            return ReadBigEndian(value, true);
        }
        if ((type == kOidOid && value.size() == 4) || (type == kBoolOid && value.size() == 1)) {
            return ReadBigEndian(value, false);
        }
        if (!IsTextType(type)) {
            return 0;
        }
    } else if (type == kBoolOid) {
        // Only reached for a text-format column.
        return value == "t" ? 1 : 0;
    }
    int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must parse: "12a" and a number beyond int64 both give 0.
    return error == std::errc() && end == value.data() + value.size() ? number : 0;
}

std::string PgResult::Text(int row, int column) const {
    if (IsNull(row, column)) {
        return {};
    }
    // Binary bools and integers are rendered through Int; every other column is returned as its
    // raw bytes.
    if (PQfformat(m_result, column) == kBinary) {
        const Oid type = PQftype(m_result, column);
        if (type == kBoolOid) {
            return Int(row, column) ? "t" : "f";
        }
        if (type == kInt8Oid || type == kInt4Oid || type == kInt2Oid || type == kOidOid) {
            return std::to_string(Int(row, column));
        }
    }
    return std::string(Bytes(row, column));
}

// --- Status of a SQLSTATE ---

int StatusOfSqlState(std::string_view state) {
    if (state == "23505") {
        return Status::DuplicateKey;
    }
    if (state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03") {
        return Status::ServerNotReachable;
    }
    if (state == "55P03" || state == "40P01" || state == "40001") {
        return Status::FileInUse;
    }
    if (state == "53100") {
        return Status::DiskFull;
    }
    if (state == "42501") {
        return Status::PermissionError;
    }
    return Status::IoError;
}

// --- PgConnection ---

int PgConnection::Connect(const std::string& uri, std::unique_ptr<PgConnection>& out,
                          std::string& message) {
    // Both outputs are cleared first, so a failure leaves `out` empty.
    out.reset();
    message.clear();
    // Entries before dbname may be overridden by the URI, those after it may not.
    const char* keywords[] = {
        "connect_timeout", "fallback_application_name", "dbname",           "keepalives",
        "keepalives_idle", "keepalives_interval",       "keepalives_count", nullptr};
    // Each value pairs with the keyword at the same index. Passing 1 as expand_dbname makes libpq
    // expand the URI given as dbname into its own settings.
    const char* values[] = {"10", "tagdesk", uri.c_str(), "1", "10", "5", "3", nullptr};
    PGconn* raw = PQconnectdbParams(keywords, values, 1);
    // PQconnectdbParams returns null only when libpq cannot allocate its connection object.
    if (!raw) {
        message = "out of memory";
        return Status::ServerNotReachable;
    }
    if (PQstatus(raw) != CONNECTION_OK) {
        message = Trimmed(PQerrorMessage(raw));
        // A failed connection object still has to be freed.
        PQfinish(raw);
        return Status::ServerNotReachable;
    }
    PQsetNoticeProcessor(raw, IgnoreNotice, nullptr);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<PgConnection> connection(new PgConnection(raw));
    // Over a Unix socket the server takes the keepalive settings and ignores them.
    const int status = connection->ExecScript("SET synchronous_commit = on;"
                                              "SET tcp_keepalives_idle = 10;"
                                              "SET tcp_keepalives_interval = 5;"
                                              "SET tcp_keepalives_count = 3;"
                                              "SET client_min_messages = warning");
    // Returning here destroys `connection`, which closes the session that was just opened.
    if (status != Status::Success) {
        message = connection->LastError();
        return Status::ServerNotReachable;
    }
    out = std::move(connection);
    return Status::Success;
}

// The server's process id is read once here; it does not change for the life of the session.
PgConnection::PgConnection(pg_conn* connection)
    : m_connection(connection), m_serverPid(PQbackendPID(connection)) {}

PgConnection::~PgConnection() {
    Close();
}

void PgConnection::Close() {
    if (m_connection) {
        PQfinish(m_connection);
        m_connection = nullptr;
    }
    // Prepared statements live in the session, so their names must not outlive it.
    m_prepared.clear();
}

bool PgConnection::Healthy() const {
    return m_connection && PQstatus(m_connection) == CONNECTION_OK;
}

int PgConnection::Lost(const char* why) {
    m_lastError = why;
    m_lastSqlState.clear();
    return Status::ServerNotReachable;
}

int PgConnection::Finish(pg_result* raw, PgResult* result) {
    // Holding the raw result in `owned` frees it on every error return.
    PgResult owned;
    owned.Reset(raw);
    m_lastError.clear();
    m_lastSqlState.clear();
    // A null result counts as a fatal error, and its message is then taken from the connection.
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        if (result) {
            *result = std::move(owned);
        }
        return Status::Success;
    }
    if (result) {
        result->Clear();
    }
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    m_lastSqlState = state ? state : "";
    m_lastError = Trimmed(raw ? PQresultErrorMessage(raw) : PQerrorMessage(m_connection));
    if (m_lastError.empty()) {
        m_lastError = Trimmed(PQerrorMessage(m_connection));
    }
    // A broken connection is checked before the SQLSTATE, so it gives 95 whatever state came with
    // it.
    if (PQstatus(m_connection) == CONNECTION_BAD) {
        return Status::ServerNotReachable;
    }
    if (status != PGRES_FATAL_ERROR && status != PGRES_NONFATAL_ERROR) {
        // COPY and the like are not used through this class.
        m_lastError = std::string("unexpected answer of the server: ") + PQresStatus(status);
        return Status::IoError;
    }
    return StatusOfSqlState(m_lastSqlState);
}

int PgConnection::Exec(const std::string& sql, const std::vector<PgParam>& params,
                       PgResult& result) {
    // Cleared up front, so a failure never leaves stale rows behind.
    result.Clear();
    if (!Healthy()) {
        return Lost("no connection to the server");
    }
    const ParamArrays arrays(params);
    // The last argument asks for every result column in binary, which is the form PgResult
    // decodes.
    return Finish(PQexecParams(m_connection, sql.c_str(), arrays.Count(), arrays.types.data(),
                               arrays.values.data(), arrays.lengths.data(), arrays.formats.data(),
                               kBinary),
                  &result);
}

int PgConnection::Exec(const std::string& sql, const std::vector<PgParam>& params) {
    PgResult ignored;
    return Exec(sql, params, ignored);
}

int PgConnection::ExecPrepared(const std::string& sql, const std::vector<PgParam>& params,
                               PgResult& result) {
    result.Clear();
    if (!Healthy()) {
        return Lost("no connection to the server");
    }
    const ParamArrays arrays(params);
    // Example: "SELECT $1" with one Int parameter gives the key "SELECT $1", a NUL, then "20";
    // with a Text parameter it gives "0" instead. Each kind of parameter therefore gets its own
    // statement.
    std::string key = sql;
    for (Oid type : arrays.types) {
        key += '\0';
        key += std::to_string(type);
    }
    auto it = m_prepared.find(key);
    if (it == m_prepared.end()) {
        // Names count up from "tagdesk_1". A failed prepare adds no entry, so its name is tried
        // again next time.
        std::string name = "tagdesk_" + std::to_string(m_prepared.size() + 1);
        const int status = Finish(
            PQprepare(m_connection, name.c_str(), sql.c_str(), arrays.Count(), arrays.types.data()),
            nullptr);
        if (status != Status::Success) {
            return status;
        }
        it = m_prepared.emplace(std::move(key), std::move(name)).first;
    }
    // The parameter types were fixed at prepare time, so only values, lengths and formats go here.
    return Finish(PQexecPrepared(m_connection, it->second.c_str(), arrays.Count(),
                                 arrays.values.data(), arrays.lengths.data(), arrays.formats.data(),
                                 kBinary),
                  &result);
}

int PgConnection::ExecScript(const std::string& sql) {
    if (!Healthy()) {
        return Lost("no connection to the server");
    }
    // PQexec takes several statements without parameters; only the last result comes back, and it
    // is freed here because no result is passed.
    return Finish(PQexec(m_connection, sql.c_str()), nullptr);
}

} // namespace recman
