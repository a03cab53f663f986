#pragma once

#include "../common/TempDir.h"

#include "recman/Engine.h"
#include "recman/ExtendedDescriptor.h"
#include "recman/FileSpec.h"

#include <cstring>
#include <string>
#include <vector>

// A small file layout for exercising the engine apart from labels:
//   0  int32  id     key 0: integer, unique, not modifiable
//   4  char8  name   key 1: string, case-insensitive, duplicates, modifiable
//   12 int16  group  key 2: integer, duplicates, modifiable
//   14 char8  code   key 3: zero-terminated string, case-sensitive, duplicates
//   22 ...    note   variable part
struct Row {
    int32_t id = 0;
    std::string name;
    int16_t group = 0;
    std::string code;
    std::string note;

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out(22, 0);
        std::memcpy(&out[0], &id, 4);
        std::memcpy(&out[4], name.data(), std::min<size_t>(name.size(), 8));
        std::memcpy(&out[12], &group, 2);
        std::memcpy(&out[14], code.data(), std::min<size_t>(code.size(), 8));
        out.insert(out.end(), note.begin(), note.end());
        return out;
    }
    static int32_t IdOf(const uint8_t* record) {
        int32_t id;
        std::memcpy(&id, record, 4);
        return id;
    }
};

inline recman::FileSpec TestSpec() {
    using namespace recman;
    FileSpec spec;
    spec.recordLength = 22;
    spec.pageSize = 1024;
    spec.fileFlags = FileSpec::VariableLengthFlag;
    spec.keys = {{1, 4, KeyFlag::ExtendedType, KeyType::Integer},
                 {5, 8, KeyFlag::Duplicates | KeyFlag::Modifiable | KeyFlag::CaseInsensitive, 0},
                 {13, 2, KeyFlag::Duplicates | KeyFlag::Modifiable | KeyFlag::ExtendedType,
                  KeyType::Integer},
                 {15, 8, KeyFlag::Duplicates | KeyFlag::ExtendedType, KeyType::ZString}};
    return spec;
}

// One open file of the engine with calls shaped for tests.
class EngineFile {
public:
    int Create(const std::string& path, const recman::FileSpec& spec = TestSpec(),
               int8_t keyNumber = -1) {
        auto block = spec.Serialize();
        uint16_t length = static_cast<uint16_t>(block.size());
        std::string key = path;
        key.resize(std::max<size_t>(path.size() + 1, 255), '\0');
        return recman::Call(recman::Op::Create, m_block, block.data(), &length, key.data(),
                            static_cast<uint16_t>(key.size()), keyNumber);
    }
    int Open(const std::string& path) {
        std::string key = path;
        key.resize(std::max<size_t>(path.size() + 1, 255), '\0');
        return recman::Call(recman::Op::Open, m_block, nullptr, nullptr, key.data(),
                            static_cast<uint16_t>(key.size()), 0);
    }
    int Close() {
        return recman::Call(recman::Op::Close, m_block, nullptr, nullptr, nullptr, 0, 0);
    }
    int Insert(const Row& row, int8_t keyNumber = 0) { return InsertBytes(row.Bytes(), keyNumber); }
    int InsertBytes(std::vector<uint8_t> bytes, int8_t keyNumber = 0) {
        uint16_t length = static_cast<uint16_t>(bytes.size());
        return recman::Call(recman::Op::Insert, m_block, bytes.data(), &length, m_key, 255,
                            keyNumber);
    }
    int Update(const Row& row) {
        auto bytes = row.Bytes();
        uint16_t length = static_cast<uint16_t>(bytes.size());
        return recman::Call(recman::Op::Update, m_block, bytes.data(), &length, m_key, 255, -1);
    }
    int Delete() {
        uint16_t length = 0;
        return recman::Call(recman::Op::Delete, m_block, nullptr, &length, nullptr, 0, 0);
    }
    // Get Equal on key 0 by id; `lock` adds the multiple-record no-wait lock.
    int GetById(int32_t id, bool lock = false) {
        std::memset(m_key, 0, sizeof m_key);
        std::memcpy(m_key, &id, 4);
        return Get(recman::Op::GetEqual, lock, 0);
    }
    int GetEqual(int8_t keyNumber, const std::string& keyBytes, bool lock = false) {
        std::memset(m_key, 0, sizeof m_key);
        std::memcpy(m_key, keyBytes.data(), keyBytes.size());
        return Get(recman::Op::GetEqual, lock, keyNumber);
    }
    int GetFirst(int8_t keyNumber, bool lock = false) {
        return Get(recman::Op::GetFirst, lock, keyNumber);
    }
    int Position(uint32_t& position) {
        uint8_t data[4] = {};
        uint16_t length = 4;
        const int status =
            recman::Call(recman::Op::GetPosition, m_block, data, &length, nullptr, 0, 0);
        std::memcpy(&position, data, 4);
        return status;
    }
    int Unlock(uint32_t position) {
        uint16_t length = 4;
        return recman::Call(recman::Op::Unlock, m_block, &position, &length, nullptr, 0, -1);
    }
    // One Get Next Extended call with `descriptor`; the answer's records go to `ids` (their
    // first extracted 4 bytes) and `positions`.
    int Extended(const recman::ExtendedDescriptor& descriptor, bool first, int8_t keyNumber,
                 std::vector<int32_t>& ids, uint16_t bufferLength = 4096) {
        std::vector<uint8_t> data(bufferLength, 0);
        auto bytes = descriptor.Bytes(first);
        std::copy(bytes.begin(), bytes.end(), data.begin());
        uint16_t length = bufferLength;
        const int status = recman::Call(recman::Op::GetNextExtended, m_block, data.data(), &length,
                                        m_key, 255, keyNumber);
        ids.clear();
        if (status == 0 || status == 9 || status == 60) {
            for (auto record : recman::ExtendedDescriptor::Records({data.data(), length})) {
                ids.push_back(record.size() >= 4 ? Row::IdOf(record.data()) : -1);
            }
        }
        return status;
    }

    // The one-call walk from the current record.
    int Walk(const recman::ExtendedDescriptor& descriptor, int8_t keyNumber,
             const recman::WalkOptions& options, recman::WalkAnswer& answer) {
        const auto bytes = descriptor.Bytes(true);
        return recman::WalkExtended(m_block, keyNumber, bytes, options, answer);
    }

    // Closes the file and removes it, unless another open file has it open.
    int CloseAndRemove() { return recman::CloseAndRemove(m_block); }

    const std::vector<uint8_t>& Data() const { return m_data; }
    int32_t CurrentId() const { return m_data.size() >= 4 ? Row::IdOf(m_data.data()) : -1; }
    const uint8_t* KeyBuffer() const { return m_key; }

private:
    int Get(uint16_t operation, bool lock, int8_t keyNumber) {
        m_data.assign(1500, 0);
        uint16_t length = 1500;
        const uint16_t op = lock ? operation + recman::Op::MultipleNoWaitLock : operation;
        const int status = recman::Call(op, m_block, m_data.data(), &length, m_key, 255, keyNumber);
        m_data.resize(status == 0 ? length : 0);
        return status;
    }

    recman::PositionBlock m_block;
    uint8_t m_key[255] = {};
    std::vector<uint8_t> m_data;
};

// Key values of the test layout as a term or key buffer takes them.
inline std::string Int16Bytes(int16_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 2);
}
inline std::string Name8(const std::string& s) {
    std::string v = s;
    v.resize(8, '\0');
    return v;
}

// Adds a random term on the name, group or code of the test layout, comparing with `text` (or
// a group between -`groups` and `groups`), so that filters bound the keys in every way.
template <class Random>
void AddRandomTerm(Random& rng, recman::ExtendedDescriptor& d, const std::string& text,
                   int16_t groups, recman::ExtendedDescriptor::Connector connector) {
    using D = recman::ExtendedDescriptor;
    const uint8_t ci = D::CaseInsensitive;
    const uint8_t comparison = static_cast<uint8_t>(1 + rng() % 6);
    switch (rng() % 4) {
    case 0: // prefix-style bounds on the case-insensitive name, as retrieval uses them
        d.AddTerm(D::ZStringType, 4, comparison | ci, connector, Name8(text));
        break;
    case 1:
        d.AddTerm(0, 4, comparison | (rng() % 2 ? ci : 0), connector, Name8(text));
        break;
    case 2:
        d.AddTerm(
            D::IntegerType, 12, comparison, connector,
            Int16Bytes(static_cast<int16_t>(static_cast<int>(rng() % (2 * groups + 1)) - groups)));
        break;
    default:
        d.AddTerm(D::ZStringType, 14, comparison | (rng() % 2 ? ci : 0), connector, Name8(text));
    }
}
