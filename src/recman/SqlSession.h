#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace recman {

// One run of a statement on a session. Parameters are numbered from 1, columns from 0. A query
// that the session could not prepare fails on its first step with the session's status. Ends,
// and lets go of whatever the storage keeps for it, when destroyed.
class SqlQuery {
public:
    virtual ~SqlQuery() = default;
    // The bound values must stay alive until the query is stepped for the last time.
    virtual void BindInt(int index, int64_t value) = 0;
    virtual void BindBytes(int index, std::span<const uint8_t> bytes) = 0;
    // Steps to the next row: 0 with `row` telling whether there is one, or a status.
    virtual int Next(bool& row) = 0;
    virtual int64_t Int(int column) const = 0;
    // Empty for a null value.
    virtual std::span<const uint8_t> Bytes(int column) const = 0;
    // The rows the statement changed, once it is done.
    virtual int64_t Changes() const = 0;
};

// A query handle that binds in a chain and reads its columns in the forms the engine needs.
class Query {
public:
    explicit Query(std::unique_ptr<SqlQuery> query) : m_query(std::move(query)) {}

    Query& Bind(int index, int64_t value) {
        m_query->BindInt(index, value);
        return *this;
    }
    Query& Bind(int index, const std::string& bytes) {
        m_query->BindBytes(index, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        return *this;
    }
    Query& Bind(int index, std::span<const uint8_t> bytes) {
        m_query->BindBytes(index, bytes);
        return *this;
    }
    int Next(bool& row) { return m_query->Next(row); }
    int64_t Int(int column) const { return m_query->Int(column); }
    std::span<const uint8_t> Blob(int column) const { return m_query->Bytes(column); }
    std::string BlobString(int column) const {
        const auto bytes = m_query->Bytes(column);
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    int64_t Changes() const { return m_query->Changes(); }

private:
    std::unique_ptr<SqlQuery> m_query;
};

// The connection of one open file to its storage: where its records live in SQL, how a
// statement is run, and the transactions around them. The SQL handed in numbers its parameters
// "?1", "?2"...; the session turns them into what its server speaks.
class SqlSession {
public:
    virtual ~SqlSession() = default;

    // The name of the records' table in SQL, as it goes into a statement.
    virtual const std::string& Table() const = 0;
    // Runs `sql`. With `stream`, the rows are many and the caller may stop early: the session
    // hands them out as they are read rather than all at once.
    virtual Query Run(const std::string& sql, bool stream = false) = 0;
    // A read or a write transaction; statements outside one are each a read or a write of
    // their own.
    virtual int Begin(bool write) = 0;
    // Commits; a failed commit is rolled back and its status returned.
    virtual int Commit() = 0;
    virtual void Rollback() = 0;

    // Hints for reading many records: a batch read that walks a key's order, and a walk that
    // reads every record whole (ended by EndWholeRecordReads).
    virtual void PrepareForBatchReads() {}
    virtual void StartWholeRecordReads() {}
    virtual void EndWholeRecordReads() {}
    // Adds the storage's own integrity findings to `problems`, within a read transaction.
    virtual int CheckStorage(std::vector<std::string>& problems) = 0;
};

} // namespace recman
