#include "CLabelFile.h"

#include "Clock.h"
#include "LabelFileSpec.h"
#include "StoredLabel.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace {

constexpr uint16_t kKeyBufferLength = 255;
constexpr size_t kMaxFullPath = 4096;

using KeyBuffer = std::array<uint8_t, kKeyBufferLength>;

KeyBuffer KeyBufferFor(int32_t key) {
    KeyBuffer buffer{};
    const auto v = static_cast<uint32_t>(key);
    for (size_t i = 0; i < 4; ++i) {
        buffer[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    return buffer;
}

// The absolute, normalised form of `path`, or empty when there is none.
std::string FullPath(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    const auto full = std::filesystem::absolute(path, error).lexically_normal().string();
    return error || full.size() >= kMaxFullPath ? std::string{} : full;
}

// A zero-terminated path as the engine's key buffer wants it.
std::vector<uint8_t> PathBuffer(const std::string& path) {
    std::vector<uint8_t> buffer(std::max<size_t>(path.size() + 1, kKeyBufferLength), 0);
    std::copy(path.begin(), path.end(), buffer.begin());
    return buffer;
}

// What a refusal of the engine means to the store: a server that cannot be reached, or a
// refusal.
StoreResult Failure(int status) {
    return status == recman::Status::ServerNotReachable ? StoreResult::ServerNotReachable
                                                        : StoreResult::Refused;
}

} // namespace

CLabelFile::~CLabelFile() {
    if (IsOpen()) {
        Close();
    }
}

int CLabelFile::Engine(uint16_t operation, void* data, uint16_t* dataLength, void* keyBuffer,
                       uint16_t keyLength, int8_t keyNumber) {
    return recman::Call(operation, m_block, data, dataLength, keyBuffer, keyLength, keyNumber);
}

StoreResult CLabelFile::Create(const std::string& path) {
    if (IsOpen()) {
        return StoreResult::AlreadyOpen;
    }
    const std::string full = FullPath(path);
    if (full.empty()) {
        return StoreResult::BadPath;
    }
    auto spec = LabelFileSpec();
    uint16_t length = static_cast<uint16_t>(spec.size());
    auto key = PathBuffer(full);
    if (const int status = Engine(recman::Op::Create, spec.data(), &length, key.data(),
                                  static_cast<uint16_t>(key.size()), -1)) {
        return Failure(status);
    }
    return Open(full);
}

StoreResult CLabelFile::Open(const std::string& path) {
    if (IsOpen()) {
        return StoreResult::AlreadyOpen;
    }
    const std::string full = FullPath(path);
    if (full.empty()) {
        return StoreResult::BadPath;
    }
    auto key = PathBuffer(full);
    uint16_t length = 0;
    const int status = Engine(recman::Op::Open, nullptr, &length, key.data(),
                              static_cast<uint16_t>(key.size()), static_cast<int8_t>(full.size()));
    if (status == recman::Status::FileNotFound) {
        return StoreResult::FileNotFound;
    }
    if (status == recman::Status::NotAnEngineFile) {
        return StoreResult::NotALabelFile;
    }
    if (status != 0) {
        return Failure(status);
    }
    m_path = full;
    // Only the total is kept, so only the total is counted.
    m_labelCount = 0;
    CountMatching(nullptr, m_labelCount);
    return StoreResult::Success;
}

StoreResult CLabelFile::Close() {
    if (Engine(recman::Op::Close, nullptr, nullptr, nullptr, 0, 0) != 0) {
        return StoreResult::Refused;
    }
    m_path.clear();
    return StoreResult::Success;
}

StoreResult CLabelFile::DeleteFile() {
    if (!IsOpen()) {
        return StoreResult::Refused;
    }
    // Removed only while no other program has it open: their labels would be gone under them.
    const int status = recman::CloseAndRemove(m_block);
    m_path.clear();
    return status == 0 ? StoreResult::Success : StoreResult::NotRemoved;
}

int CLabelFile::GetEqual(int32_t key, bool lock) {
    KeyBuffer keyBuffer = KeyBufferFor(key);
    std::vector<uint8_t> data(StoredLabel::MaxRecordLength);
    uint16_t length = static_cast<uint16_t>(data.size());
    const uint16_t operation =
        lock ? recman::Op::GetEqual + recman::Op::MultipleNoWaitLock : recman::Op::GetEqual;
    return Engine(operation, data.data(), &length, keyBuffer.data(), kKeyBufferLength, 0);
}

StoreResult CLabelFile::ReadLabel(int32_t key, std::unique_ptr<CLabelHandle>& handle, bool lock) {
    if (lock && IsLocked(key)) {
        return StoreResult::LockedByYou;
    }
    KeyBuffer keyBuffer = KeyBufferFor(key);
    std::vector<uint8_t> data(StoredLabel::MaxRecordLength);
    uint16_t length = static_cast<uint16_t>(data.size());
    const uint16_t operation =
        lock ? recman::Op::GetEqual + recman::Op::MultipleNoWaitLock : recman::Op::GetEqual;
    const int status =
        Engine(operation, data.data(), &length, keyBuffer.data(), kKeyBufferLength, 0);
    if (status == recman::Status::KeyNotFound) {
        return StoreResult::DeletedByAnother;
    }
    if (status == recman::Status::RecordInUse) {
        return StoreResult::LockedByAnother;
    }
    if (status != 0) {
        return Failure(status);
    }
    const LabelRecord record = StoredLabel::Parse({data.data(), length});
    handle.reset(new CLabelHandle(record, this, key, lock));
    NotePosition(*handle);
    if (lock) {
        AddLocked(handle.get());
    }
    return StoreResult::Success;
}

bool CLabelFile::CurrentPosition(uint32_t& position) {
    std::array<uint8_t, 4> data{};
    uint16_t length = data.size();
    if (Engine(recman::Op::GetPosition, data.data(), &length, nullptr, 0, 0) != 0) {
        return false;
    }
    position = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
               uint32_t{data[3]} << 24;
    return true;
}

void CLabelFile::NotePosition(CLabelHandle& handle) {
    handle.m_positionKnown = CurrentPosition(handle.m_position);
}

StoreResult CLabelFile::InsertLabel(const LabelRecord& record,
                                    std::unique_ptr<CLabelHandle>& handle) {
    const auto key = static_cast<int32_t>(Clock::Current().NowSeconds());
    std::vector<uint8_t> data = StoredLabel::Build(key, record);
    if (data.size() > StoredLabel::MaxRecordLength) {
        return StoreResult::RecordTooLong;
    }
    KeyBuffer keyBuffer{};
    uint16_t length = static_cast<uint16_t>(data.size());
    const int status =
        Engine(recman::Op::Insert, data.data(), &length, keyBuffer.data(), kKeyBufferLength, 1);
    if (status == recman::Status::DiskFull) {
        return StoreResult::DiskFull;
    }
    if (status == recman::Status::AccessDenied) {
        return StoreResult::ReadOnly;
    }
    if (status != 0) {
        return Failure(status);
    }
    handle.reset(new CLabelHandle(record, this, key, true));
    ++m_labelCount;
    return LockNewLabel(handle);
}

StoreResult CLabelFile::LockNewLabel(std::unique_ptr<CLabelHandle>& handle) {
    const int status = GetEqual(handle->Key(), true);
    if (status == 0) {
        NotePosition(*handle);
        AddLocked(handle.get());
        return StoreResult::Success;
    }
    handle->Unlock();
    return status == recman::Status::RecordInUse ? StoreResult::LockedByAnother : Failure(status);
}

bool CLabelFile::IsLocked(int32_t key) const {
    return std::any_of(m_lockedLabels.begin(), m_lockedLabels.end(),
                       [key](const CLabelHandle* h) { return h->Key() == key; });
}

void CLabelFile::AddLocked(CLabelHandle* handle) {
    m_lockedLabels.push_back(handle);
}

void CLabelFile::RemoveLocked(int32_t key) {
    const auto it = std::find_if(m_lockedLabels.begin(), m_lockedLabels.end(),
                                 [key](const CLabelHandle* h) { return h->Key() == key; });
    if (it != m_lockedLabels.end()) {
        m_lockedLabels.erase(it);
    }
}

void CLabelFile::ForgetLocked(const CLabelHandle* handle) {
    std::erase(m_lockedLabels, handle);
}
