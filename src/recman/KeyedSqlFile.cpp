#include "KeyedSqlFile.h"

#include "ByteOrder.h"
#include "KeyCodec.h"
#include "Status.h"

#include <atomic>
#include <climits>
#include <cstring>

namespace recman {

namespace {

constexpr size_t kMaxRecordLength = 65535;

std::atomic<bool> g_indexSkipping{true};

int CompareCursorKeys(const std::string& a, int64_t aPos, const std::string& b, int64_t bPos) {
    const int c = a.compare(b);
    if (c != 0) {
        return c;
    }
    return aPos < bPos ? -1 : (aPos > bPos ? 1 : 0);
}

} // namespace

struct KeyedSqlFile::Scan {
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

void KeyedSqlFile::SetIndexSkipping(bool enabled) {
    g_indexSkipping = enabled;
}

void KeyedSqlFile::Attach(std::unique_ptr<SqlSession> session, FileSpec spec) {
    m_session = std::move(session);
    m_spec = std::move(spec);
    m_table = m_session->Table();
    m_sql.assign(m_spec.keys.size(), std::nullopt);
    std::string columns = "data", values = "?1";
    for (size_t k = 0; k < m_spec.keys.size(); ++k) {
        columns += ", " + Column(k);
        values += ", ?" + std::to_string(k + 2);
    }
    m_insertSql =
        "INSERT INTO " + m_table + "(" + columns + ") VALUES(" + values + ") RETURNING pos";
}

// The statements of one key's path, made when the key is first walked: most opens use one key.
const KeyedSqlFile::KeyStatements& KeyedSqlFile::Sql(int keyNumber) {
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
    const std::string from = " FROM " + m_table;
    KeyStatements s;
    s.equal = "SELECT pos, data" + from + " WHERE " + c + " = ?1" +
              (unique ? "" : " ORDER BY pos") + " LIMIT 1";
    s.first = "SELECT pos, data, " + c + from + " ORDER BY " + order + " LIMIT 1";
    for (int inclusive = 0; inclusive < 2; ++inclusive) {
        const std::string where = from + " WHERE " + after(inclusive);
        s.scanFrom[inclusive] = "SELECT pos, data, " + c + where + " ORDER BY " + order;
        s.scanKeysFrom[inclusive] = "SELECT pos, NULL, " + c + where + " ORDER BY " + order;
        for (int belowInclusive = 0; belowInclusive < 2; ++belowInclusive) {
            const std::string below = " AND " + c + (belowInclusive ? " <= ?3" : " < ?3");
            s.probeBelow[inclusive][belowInclusive] =
                "SELECT pos, " + c + where + below + " ORDER BY " + order + " LIMIT 1 OFFSET ?4";
            s.countBelow[inclusive][belowInclusive] = "SELECT count(*)" + where + below;
        }
    }
    s.probeAll = "SELECT pos, " + c + from + " WHERE " + after(true) + " ORDER BY " + order +
                 " LIMIT 1 OFFSET ?4";
    s.countAll = "SELECT count(*)" + from + " WHERE " + after(true);
    slot = std::move(s);
    return *slot;
}

void KeyedSqlFile::SetCurrent(int keyNumber, int64_t position, std::string key) {
    m_pathKey = keyNumber;
    m_position = position;
    m_key = std::move(key);
    m_positioned = true;
    m_hasCurrent = true;
}

int KeyedSqlFile::CheckRecordLength(std::span<const uint8_t> record) const {
    if (record.size() < m_spec.recordLength || record.size() > kMaxRecordLength) {
        return Status::DataBufferTooShort;
    }
    if (!m_spec.HasVariableLengthRecords() && record.size() != m_spec.recordLength) {
        return Status::InvalidRecordLength;
    }
    return Status::Success;
}

int KeyedSqlFile::Insert(std::span<const uint8_t> record, int keyNumber) {
    if (!m_session) {
        return Status::FileNotOpen;
    }
    if (Locks().IsReadOnly()) {
        return Status::AccessDenied;
    }
    if (const int status = CheckRecordLength(record)) {
        return status;
    }
    std::vector<std::string> keys;
    keys.reserve(m_spec.keys.size());
    for (const auto& key : m_spec.keys) {
        keys.push_back(EncodeKey(key, record));
    }
    if (const int status = m_session->Begin(true)) {
        return status;
    }
    int64_t position = 0;
    int status;
    {
        Query use = m_session->Run(m_insertSql);
        use.Bind(1, record);
        for (size_t k = 0; k < keys.size(); ++k) {
            use.Bind(static_cast<int>(k + 2), keys[k]);
        }
        bool row = false;
        status = use.Next(row);
        if (status == Status::Success && !row) {
            status = Status::IoError;
        }
        if (status == Status::Success) {
            position = use.Int(0);
        }
    }
    if (status != Status::Success) {
        m_session->Rollback();
        return status;
    }
    if (const int commitStatus = m_session->Commit()) {
        return commitStatus;
    }
    if (ValidKey(keyNumber)) {
        SetCurrent(keyNumber, position, std::move(keys[static_cast<size_t>(keyNumber)]));
    }
    return Status::Success;
}

// Replaces the current record with `record`, writing only the keys whose value changes: an
// index entry that stays as it is costs no page, and every page changed is one more to log
// and to sync.
int KeyedSqlFile::WriteChanged(std::span<const uint8_t> record, std::span<const uint8_t> old) {
    std::string sql = "UPDATE " + m_table + " SET data = ?1";
    std::vector<std::string> keys;
    for (size_t k = 0; k < m_spec.keys.size(); ++k) {
        std::string value = EncodeKey(m_spec.keys[k], record);
        if (value != EncodeKey(m_spec.keys[k], old)) {
            sql += ", " + Column(k) + " = ?" + std::to_string(keys.size() + 2);
            keys.push_back(std::move(value));
        }
    }
    sql += " WHERE pos = ?" + std::to_string(keys.size() + 2);
    Query use = m_session->Run(sql);
    use.Bind(1, record);
    for (size_t k = 0; k < keys.size(); ++k) {
        use.Bind(static_cast<int>(k + 2), keys[k]);
    }
    use.Bind(static_cast<int>(keys.size() + 2), m_position);
    bool row = false;
    if (const int status = use.Next(row)) {
        return status;
    }
    return use.Changes() == 0 ? Status::InvalidPositioning : Status::Success;
}

int KeyedSqlFile::Update(std::span<const uint8_t> record) {
    if (!m_hasCurrent) {
        return Status::InvalidPositioning;
    }
    if (Locks().IsReadOnly()) {
        return Status::AccessDenied;
    }
    if (const int status = CheckRecordLength(record)) {
        return status;
    }
    bool lockTaken = false;
    if (const int status = Locks().LockForWrite(m_position, lockTaken)) {
        return status;
    }
    int status = m_session->Begin(true);
    std::vector<uint8_t> old;
    if (status == Status::Success) {
        status = CheckUnmodifiableKeys(record, old);
    }
    if (status == Status::Success) {
        status = WriteChanged(record, old);
    }
    status = status == Status::Success ? m_session->Commit() : (m_session->Rollback(), status);
    if (lockTaken) {
        Locks().Release(m_position);
    }
    if (status == Status::Success) {
        m_key = EncodeKey(m_spec.keys[m_pathKey], record);
    }
    return status;
}

int KeyedSqlFile::CheckUnmodifiableKeys(std::span<const uint8_t> record,
                                        std::vector<uint8_t>& stored) {
    Query use = m_session->Run("SELECT data FROM " + m_table + " WHERE pos = ?1");
    use.Bind(1, m_position);
    bool row = false;
    if (const int status = use.Next(row)) {
        return status;
    }
    if (!row) {
        return Status::InvalidPositioning;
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

int KeyedSqlFile::Delete() {
    if (!m_hasCurrent) {
        return Status::InvalidPositioning;
    }
    if (Locks().IsReadOnly()) {
        return Status::AccessDenied;
    }
    bool lockTaken = false;
    if (const int status = Locks().LockForWrite(m_position, lockTaken)) {
        return status;
    }
    int status = m_session->Begin(true);
    if (status == Status::Success) {
        Query use = m_session->Run("DELETE FROM " + m_table + " WHERE pos = ?1");
        use.Bind(1, m_position);
        bool row = false;
        status = use.Next(row);
        if (status == Status::Success && use.Changes() == 0) {
            status = Status::InvalidPositioning;
        }
    }
    status = status == Status::Success ? m_session->Commit() : (m_session->Rollback(), status);
    if (status == Status::Success || lockTaken) {
        Locks().Release(m_position);
    }
    if (status == Status::Success) {
        m_hasCurrent = false; // the place stays, so a walk along the key goes on from it
    }
    return status;
}

// Reads one record and takes its lock while the read still stands, so that the bytes handed
// out are the ones the lock protects.
int KeyedSqlFile::ReadOne(int keyNumber, bool first, const std::string& keyValue, bool lock,
                          std::vector<uint8_t>& record) {
    const KeyStatements& sql = Sql(keyNumber);
    const std::string& read = first ? sql.first : sql.equal;
    // Where the locks live with the records, the read takes the lock too: one call, not two.
    const std::string lockInRead = lock ? Locks().LockInRead() : std::string();
    const int lockColumn = first ? 3 : 2;
    Query use = m_session->Run(
        lockInRead.empty() ? read : "SELECT one.*, " + lockInRead + " FROM (" + read + ") AS one");
    if (!first) {
        use.Bind(1, keyValue);
    }
    bool row = false;
    if (const int status = use.Next(row)) {
        return status;
    }
    if (!row) {
        return first ? Status::EndOfFile : Status::KeyNotFound;
    }
    if (use.Blob(1).size() < m_spec.recordLength) {
        // Damage: no record of ours is shorter than its fixed part. A lock the read took goes.
        if (!lockInRead.empty() && use.Int(lockColumn) != 0 &&
            Locks().LockTakenInRead(use.Int(0), true) == Status::Success) {
            Locks().Release(use.Int(0));
        }
        return Status::IoError;
    }
    const int64_t position = use.Int(0);
    if (lock) {
        const int status = lockInRead.empty()
                               ? Locks().Lock(position)
                               : Locks().LockTakenInRead(position, use.Int(lockColumn) != 0);
        if (status != Status::Success) {
            return status;
        }
    }
    const auto data = use.Blob(1);
    record.assign(data.begin(), data.end());
    SetCurrent(keyNumber, position, first ? use.BlobString(2) : keyValue);
    return Status::Success;
}

int KeyedSqlFile::GetEqual(int keyNumber, std::span<const uint8_t> keyValue, bool lock,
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

int KeyedSqlFile::GetFirst(int keyNumber, bool lock, std::vector<uint8_t>& record) {
    if (!ValidKey(keyNumber)) {
        return Status::InvalidKeyNumber;
    }
    return ReadOne(keyNumber, true, {}, lock, record);
}

int KeyedSqlFile::GetPosition(uint32_t& position) {
    if (!m_hasCurrent) {
        return Status::InvalidPositioning;
    }
    position = static_cast<uint32_t>(m_position);
    return Status::Success;
}

int KeyedSqlFile::Unlock(uint32_t position) {
    return Locks().Release(position) ? Status::Success : Status::LockError;
}

void KeyedSqlFile::UnlockAll() {
    Locks().ReleaseAll();
}

int KeyedSqlFile::GetNextExtended(int keyNumber, const ExtendedRequest& request,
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
    m_session->PrepareForBatchReads();
    answer.assign(2, '\0');
    Scan scan{request, answer};
    const KeyBounds bounds =
        g_indexSkipping ? request.BoundsFor(m_spec.keys[keyNumber]) : KeyBounds{};
    if (const int status = m_session->Begin(false)) {
        return status;
    }
    const int status = ScanRecords(keyNumber, bounds, scan);
    m_session->Commit();
    WriteLE16(reinterpret_cast<uint8_t*>(answer.data()), scan.count);
    if (scan.examined) {
        SetCurrent(keyNumber, scan.lastPosition, scan.lastKey);
    }
    return status;
}

// Walks the key path from the current place, answering and rejecting records, and skipping
// through the index the runs of records that the filter's bounds on this key reject.
int KeyedSqlFile::ScanRecords(int keyNumber, const KeyBounds& bounds, Scan& scan) {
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
        Query use = m_session->Run(
            keysOnly ? sql.scanKeysFrom[from.inclusive] : sql.scanFrom[from.inclusive], true);
        use.Bind(1, from.key).Bind(2, from.position);
        bool row = false;
        int status;
        while ((status = use.Next(row)) == Status::Success && row) {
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
        if (status != Status::Success) {
            return status;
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
int KeyedSqlFile::SkipRejected(int keyNumber, const Cursor& from, const std::string* below,
                               bool belowInclusive, Scan& scan) {
    const KeyStatements& sql = Sql(keyNumber);
    const std::string& probeSql =
        below ? sql.probeBelow[from.inclusive][belowInclusive] : sql.probeAll;
    const std::string& countSql =
        below ? sql.countBelow[from.inclusive][belowInclusive] : sql.countAll;
    auto probe = [&](int64_t offset, bool& found) {
        Query use = m_session->Run(probeSql);
        use.Bind(1, from.key).Bind(2, from.position).Bind(4, offset);
        if (below) {
            use.Bind(3, *below);
        }
        const int status = use.Next(found);
        if (status == Status::Success && found) {
            scan.Examined(use.Blob(1), use.Int(0));
        }
        return status;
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
        Query use = m_session->Run(countSql);
        use.Bind(1, from.key).Bind(2, from.position);
        if (below) {
            use.Bind(3, *below);
        }
        bool row = false;
        if (const int status = use.Next(row)) {
            return status;
        }
        if (!row) {
            return Status::IoError;
        }
        skipped = use.Int(0);
    }
    if (skipped == 0) {
        return Status::Success;
    }
    scan.rejected += static_cast<uint32_t>(skipped);
    return probe(skipped - 1, found);
}

int KeyedSqlFile::Check(std::vector<std::string>& problems,
                        const std::function<void(uint32_t, std::span<const uint8_t>)>& visit) {
    if (const int status = m_session->Begin(false)) {
        return status;
    }
    if (const int status = m_session->CheckStorage(problems)) {
        m_session->Rollback();
        return status;
    }
    std::string sql = "SELECT pos, data";
    for (size_t k = 0; k < m_spec.keys.size(); ++k) {
        sql += ", " + Column(k);
    }
    int status;
    {
        Query use = m_session->Run(sql + " FROM " + m_table + " ORDER BY pos", true);
        bool row = false;
        while ((status = use.Next(row)) == Status::Success && row) {
            const int64_t position = use.Int(0);
            const auto data = use.Blob(1);
            const std::string where = "The record at position " + std::to_string(position);
            if (data.size() < m_spec.recordLength) {
                problems.push_back(where + " is shorter than its fixed part (" +
                                   std::to_string(data.size()) + " bytes).");
                continue;
            }
            for (size_t k = 0; k < m_spec.keys.size(); ++k) {
                if (use.BlobString(static_cast<int>(k + 2)) != EncodeKey(m_spec.keys[k], data)) {
                    problems.push_back(where + ": key " + std::to_string(k) +
                                       " does not match the record.");
                }
            }
            visit(static_cast<uint32_t>(position), data);
        }
    }
    if (status != Status::Success) {
        problems.push_back("The file is damaged: its records could not all be read.");
    }
    m_session->Commit();
    return Status::Success;
}

} // namespace recman
