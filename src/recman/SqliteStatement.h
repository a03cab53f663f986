#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace recman {

// One use of a prepared statement: binds, steps, and on destruction resets it so that it
// never holds a read or write lock of the database after the use ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
    ~StatementUse() {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    StatementUse& Bind(int index, int64_t value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    StatementUse& Bind(int index, const std::string& blob) {
        sqlite3_bind_blob(m_statement, index, blob.data(), static_cast<int>(blob.size()),
                          SQLITE_STATIC);
        return *this;
    }
    StatementUse& Bind(int index, std::span<const uint8_t> blob) {
        sqlite3_bind_blob(m_statement, index, blob.data(), static_cast<int>(blob.size()),
                          SQLITE_STATIC);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE for a statement that did not
    // compile: every use copes with a missing statement).
    int Step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::span<const uint8_t> Blob(int column) const {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, column));
        return {data, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))};
    }
    std::string BlobString(int column) const {
        const auto bytes = Blob(column);
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }

private:
    sqlite3_stmt* m_statement;
};

// Prepared statements of one connection, made on first use and kept until the connection
// closes.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : m_db(db) {}
    ~StatementCache() { Clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement for `sql`, or nullptr when it does not compile.
    sqlite3_stmt* Get(const std::string& sql) {
        auto it = m_statements.find(sql);
        if (it != m_statements.end()) {
            return it->second;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        m_statements.emplace(sql, statement);
        return statement;
    }
    void Clear() {
        for (auto& [sql, statement] : m_statements) {
            sqlite3_finalize(statement);
        }
        m_statements.clear();
    }

private:
    sqlite3* m_db;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

} // namespace recman
