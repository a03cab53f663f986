#include "CLabelHandle.h"

#include "CLabelFile.h"
#include "StoreResult.h"
#include "StoredLabel.h"

#include <array>

CLabelHandle::CLabelHandle(const LabelRecord& record, CLabelFile* file, int32_t key, bool locked)
    : m_record(record), m_file(file), m_key(key), m_locked(locked) {}

CLabelHandle::~CLabelHandle() {
    if (m_locked && Unlock() != 0) {
        // The lock could not be released through the engine (the file was closed, say): the
        // file must still forget this handle, or its list would point at a destroyed one.
        m_file->ForgetLocked(this);
    }
}

bool CLabelHandle::Position(uint32_t& position) {
    return m_file->GetEqual(m_key, false) == 0 && m_file->CurrentPosition(position);
}

int CLabelHandle::Update() {
    std::vector<uint8_t> data = StoredLabel::Build(m_key, m_record);
    if (data.size() > StoredLabel::MaxRecordLength) {
        return 1;
    }
    if (const int status = m_file->GetEqual(m_key, false)) {
        return status == recman::Status::ServerNotReachable
                   ? static_cast<int>(StoreResult::ServerNotReachable)
                   : 1;
    }
    std::array<uint8_t, 255> key{};
    uint16_t length = static_cast<uint16_t>(data.size());
    const int status =
        m_file->Engine(recman::Op::Update, data.data(), &length, key.data(), key.size(), -1);
    switch (status) {
    case 0:
        return 0;
    case recman::Status::DiskFull:
        return static_cast<int>(StoreResult::DiskFull);
    case recman::Status::AccessDenied:
        return static_cast<int>(StoreResult::ReadOnly);
    case recman::Status::ServerNotReachable:
        return static_cast<int>(StoreResult::ServerNotReachable);
    default:
        return 1;
    }
}

int CLabelHandle::Delete() {
    uint32_t position = 0;
    if (!Position(position)) {
        return 1;
    }
    uint16_t length = 0;
    if (const int status = m_file->Engine(recman::Op::Delete, nullptr, &length, nullptr, 0, 0)) {
        if (status == recman::Status::ServerNotReachable) {
            return static_cast<int>(StoreResult::ServerNotReachable);
        }
        return status == recman::Status::AccessDenied ? static_cast<int>(StoreResult::ReadOnly) : 1;
    }
    --m_file->m_labelCount;
    m_locked = false;
    m_file->RemoveLocked(m_key);
    return 0;
}

int CLabelHandle::Unlock() {
    uint32_t position = m_position;
    if (!m_positionKnown && !Position(position)) {
        return 1;
    }
    std::array<uint8_t, 4> data{static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8),
                                static_cast<uint8_t>(position >> 16),
                                static_cast<uint8_t>(position >> 24)};
    uint16_t length = data.size();
    if (m_file->Engine(recman::Op::Unlock, data.data(), &length, nullptr, 0, -1) != 0) {
        return 1;
    }
    m_locked = false;
    m_file->RemoveLocked(m_key);
    return 0;
}
