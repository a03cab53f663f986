#include "Engine.h"

#include "ByteOrder.h"
#include "LinkFile.h"
#include "PgRecordFile.h"
#include "RecordLocks.h"
#include "SqliteRecordFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace recman {

namespace {

// Files on a disk are SQLite files, or link files that stand for label files on a server.
class DiskBackend final : public Backend {
public:
    int Open(const std::string& path, std::unique_ptr<RecordFile>& out) override {
        return IsLinkFile(path) ? PgRecordFile::Open(path, out) : SqliteRecordFile::Open(path, out);
    }
    int Create(const std::string& path, const FileSpec& spec, bool replace) override {
        // A link file names where the new label file goes; without `replace` it exists.
        if (IsLinkFile(path)) {
            return replace ? PgRecordFile::Create(path, spec, true) : Status::FileAlreadyExists;
        }
        return SqliteRecordFile::Create(path, spec, replace);
    }
    bool Remove(const std::string& path) override {
        return IsLinkFile(path) ? PgRecordFile::Remove(path) : SqliteRecordFile::Remove(path);
    }
};

Backend* g_backend = nullptr;

// Every block that exists in this process, for Stop.
std::mutex g_blocksMutex;
std::set<PositionBlock*> g_blocks;

Backend& CurrentBackend() {
    return g_backend ? *g_backend : DefaultBackend();
}

std::string PathFrom(const void* keyBuffer, uint16_t keyLength) {
    const auto* bytes = static_cast<const char*>(keyBuffer);
    const size_t length = keyBuffer ? strnlen(bytes, keyLength) : 0;
    return {bytes, length};
}

// Copies a record out to the caller's buffer, or 22 when it does not fit.
int CopyOut(const std::vector<uint8_t>& record, void* data, uint16_t* dataLength) {
    if (!data || !dataLength || record.size() > *dataLength) {
        return Status::DataBufferTooShort;
    }
    std::memcpy(data, record.data(), record.size());
    *dataLength = static_cast<uint16_t>(record.size());
    return Status::Success;
}

// Gives back the key value of the record just read, as the engine's callers expect.
void CopyKeyOut(const FileSpec& spec, int keyNumber, const std::vector<uint8_t>& record,
                void* keyBuffer, uint16_t keyLength) {
    const KeySpec& key = spec.keys[keyNumber];
    if (keyBuffer && keyLength >= key.length && record.size() >= key.Offset() + key.length) {
        std::memcpy(keyBuffer, record.data() + key.Offset(), key.length);
    }
}

std::span<const uint8_t> InBuffer(const void* data, const uint16_t* dataLength) {
    if (!data || !dataLength) {
        return {};
    }
    return {static_cast<const uint8_t*>(data), *dataLength};
}

int GetRecord(RecordFile& file, uint16_t operation, bool lock, void* data, uint16_t* dataLength,
              void* keyBuffer, uint16_t keyLength, int8_t keyNumber) {
    if (keyNumber < 0 || keyNumber >= static_cast<int>(file.Spec().keys.size())) {
        return Status::InvalidKeyNumber;
    }
    std::vector<uint8_t> record;
    int status;
    if (operation == Op::GetEqual) {
        if (!keyBuffer) {
            return Status::KeyBufferTooShort;
        }
        status = file.GetEqual(keyNumber, {static_cast<const uint8_t*>(keyBuffer), keyLength}, lock,
                               record);
    } else {
        status = file.GetFirst(keyNumber, lock, record);
    }
    if (status != Status::Success) {
        return status;
    }
    if (const int copyStatus = CopyOut(record, data, dataLength)) {
        if (lock) {
            uint32_t position = 0;
            file.GetPosition(position);
            file.Unlock(position);
        }
        return copyStatus;
    }
    CopyKeyOut(file.Spec(), keyNumber, record, keyBuffer, keyLength);
    return Status::Success;
}

int GetNextExtended(RecordFile& file, void* data, uint16_t* dataLength, int8_t keyNumber) {
    if (!data || !dataLength) {
        return Status::DataBufferTooShort;
    }
    ExtendedRequest request;
    if (const int status = ExtendedRequest::Parse(InBuffer(data, dataLength), request)) {
        return status;
    }
    std::string answer;
    const int status = file.GetNextExtended(keyNumber, request, answer);
    if (answer.size() >= 2) {
        std::memcpy(data, answer.data(), answer.size());
        *dataLength = static_cast<uint16_t>(answer.size());
    }
    return status;
}

int OpenFile(std::unique_ptr<RecordFile>& slot, const void* keyBuffer, uint16_t keyLength) {
    if (slot) {
        return Status::InvalidOperation;
    }
    const std::string path = PathFrom(keyBuffer, keyLength);
    if (path.empty()) {
        return Status::InvalidFileName;
    }
    return CurrentBackend().Open(path, slot);
}

int CreateFile(const void* data, const uint16_t* dataLength, const void* keyBuffer,
               uint16_t keyLength, int8_t keyNumber) {
    const std::string path = PathFrom(keyBuffer, keyLength);
    if (path.empty()) {
        return Status::InvalidFileName;
    }
    FileSpec spec;
    if (const int status = FileSpec::Parse(InBuffer(data, dataLength), spec)) {
        return status;
    }
    return CurrentBackend().Create(path, spec, keyNumber != -1);
}

int Unlock(RecordFile& file, const void* data, const uint16_t* dataLength, int8_t keyNumber) {
    if (keyNumber == -2) {
        file.UnlockAll();
        return Status::Success;
    }
    if (keyNumber != -1) {
        return Status::Success; // single-record locks are not used: nothing to release
    }
    if (!data || !dataLength || *dataLength < 4) {
        return Status::DataBufferTooShort;
    }
    return file.Unlock(ReadLE32(static_cast<const uint8_t*>(data)));
}

} // namespace

Backend& DefaultBackend() {
    static DiskBackend backend;
    return backend;
}

void SetBackend(Backend* backend) {
    g_backend = backend;
}

void SetDurableWrites(bool durable) {
    SqliteRecordFile::SetDurableWrites(durable);
}

void SetReadOnlyOpens(bool readOnly) {
    RecordLocks::SetReadOnlyOpens(readOnly);
}

void SetPageLimit(unsigned pages) {
    SqliteRecordFile::SetPageLimit(pages);
}

PositionBlock::PositionBlock() {
    std::lock_guard guard(g_blocksMutex);
    g_blocks.insert(this);
}

PositionBlock::~PositionBlock() {
    std::lock_guard guard(g_blocksMutex);
    g_blocks.erase(this);
}

void CloseAll() {
    std::lock_guard guard(g_blocksMutex);
    for (PositionBlock* block : g_blocks) {
        block->m_file.reset();
    }
}

bool RemoveFile(const std::string& path) {
    return CurrentBackend().Remove(path);
}

int CloseAndRemove(PositionBlock& block) {
    if (!block.m_file) {
        return Status::FileNotOpen;
    }
    const int status = block.m_file->CloseAndRemove();
    block.m_file.reset();
    return status;
}

int WalkExtended(PositionBlock& block, int8_t keyNumber, std::span<const uint8_t> descriptor,
                 const WalkOptions& options, WalkAnswer& answer) {
    if (!block.m_file) {
        return Status::FileNotOpen;
    }
    ExtendedRequest request;
    if (const int status = ExtendedRequest::Parse(descriptor, request, false)) {
        return status;
    }
    return block.m_file->Walk(keyNumber, request, options, answer);
}

int CheckFile(PositionBlock& block, std::vector<std::string>& problems,
              const std::function<void(uint32_t, std::span<const uint8_t>)>& visit) {
    if (!block.m_file) {
        return Status::FileNotOpen;
    }
    return block.m_file->Check(problems, visit);
}

bool IsReadOnly(const PositionBlock& block) {
    return block.m_file && block.m_file->IsReadOnly();
}

int Call(uint16_t operation, PositionBlock& block, void* data, uint16_t* dataLength,
         void* keyBuffer, uint16_t keyLength, int8_t keyNumber) {
    const bool lock =
        operation >= Op::MultipleNoWaitLock && operation < Op::MultipleNoWaitLock + 100;
    const uint16_t base = lock ? operation - Op::MultipleNoWaitLock : operation;
    if (lock && base != Op::GetEqual && base != Op::GetFirst) {
        return Status::InvalidOperation;
    }
    switch (base) {
    case Op::Open:
        return OpenFile(block.m_file, keyBuffer, keyLength);
    case Op::Create:
        return CreateFile(data, dataLength, keyBuffer, keyLength, keyNumber);
    case Op::Stop:
        CloseAll();
        return Status::Success;
    default:
        break;
    }
    RecordFile* file = block.m_file.get();
    if (!file) {
        return Status::FileNotOpen;
    }
    switch (base) {
    case Op::Close:
        block.m_file.reset();
        return Status::Success;
    case Op::Insert:
        return file->Insert(InBuffer(data, dataLength), keyNumber);
    case Op::Update:
        return file->Update(InBuffer(data, dataLength));
    case Op::Delete:
        return file->Delete();
    case Op::GetEqual:
    case Op::GetFirst:
        return GetRecord(*file, base, lock, data, dataLength, keyBuffer, keyLength, keyNumber);
    case Op::GetPosition: {
        uint32_t position = 0;
        if (!data || !dataLength || *dataLength < 4) {
            return Status::DataBufferTooShort;
        }
        const int status = file->GetPosition(position);
        if (status == Status::Success) {
            WriteLE32(static_cast<uint8_t*>(data), position);
            *dataLength = 4;
        }
        return status;
    }
    case Op::Unlock:
        return Unlock(*file, data, dataLength, keyNumber);
    case Op::GetNextExtended:
        return GetNextExtended(*file, data, dataLength, keyNumber);
    default:
        return Status::InvalidOperation;
    }
}

} // namespace recman
