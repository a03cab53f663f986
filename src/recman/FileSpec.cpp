#include "FileSpec.h"

#include "ByteOrder.h"
#include "Status.h"

namespace recman {

uint8_t KeySpec::EffectiveType() const {
    if (flags & KeyFlag::ExtendedType) {
        return extendedType;
    }
    return (flags & KeyFlag::Binary) ? KeyType::UnsignedBinary : KeyType::String;
}

namespace {

constexpr uint16_t kUnsupportedFlags = KeyFlag::NullKey | KeyFlag::Segmented |
                                       KeyFlag::AltCollating | KeyFlag::Descending |
                                       KeyFlag::Supplemental | KeyFlag::Manual;

bool IsNumericType(uint8_t type) {
    return type == KeyType::Integer || type == KeyType::UnsignedBinary;
}

int CheckKey(const KeySpec& key, uint16_t recordLength) {
    if (key.flags & kUnsupportedFlags) {
        return Status::InconsistentKeyFlags;
    }
    const uint8_t type = key.EffectiveType();
    if (type != KeyType::String && type != KeyType::Integer && type != KeyType::ZString &&
        type != KeyType::UnsignedBinary) {
        return Status::InvalidExtendedKeyType;
    }
    if (key.length == 0 || key.length > 255) {
        return Status::InvalidKeyLength;
    }
    if (IsNumericType(type) && key.length != 1 && key.length != 2 && key.length != 4 &&
        key.length != 8) {
        return Status::InvalidKeyLength;
    }
    if (key.position == 0 || key.position + key.length - 1 > recordLength) {
        return Status::InvalidKeyPosition;
    }
    return Status::Success;
}

} // namespace

int FileSpec::Parse(std::span<const uint8_t> block, FileSpec& out) {
    if (block.size() < HeaderSize) {
        return Status::DataBufferTooShort;
    }
    FileSpec spec;
    spec.recordLength = ReadLE16(&block[0]);
    spec.pageSize = ReadLE16(&block[2]);
    const uint16_t keyCount = ReadLE16(&block[4]);
    spec.fileFlags = ReadLE16(&block[10]);
    if (spec.recordLength < 4) {
        return Status::InvalidRecordLength;
    }
    if (spec.pageSize < 512 || spec.pageSize > 4096 || spec.pageSize % 512 != 0) {
        return Status::PageSizeError;
    }
    if (keyCount == 0 || keyCount > 119) {
        return Status::InvalidNumberOfKeys;
    }
    if (block.size() < HeaderSize + size_t{keyCount} * KeySpecSize) {
        return Status::DataBufferTooShort;
    }
    for (size_t i = 0; i < keyCount; ++i) {
        const uint8_t* k = &block[HeaderSize + i * KeySpecSize];
        KeySpec key;
        key.position = ReadLE16(k);
        key.length = ReadLE16(k + 2);
        key.flags = ReadLE16(k + 4);
        key.extendedType = k[10];
        if (const int status = CheckKey(key, spec.recordLength)) {
            return status;
        }
        spec.keys.push_back(key);
    }
    out = std::move(spec);
    return Status::Success;
}

std::vector<uint8_t> FileSpec::Serialize() const {
    std::vector<uint8_t> block(HeaderSize + keys.size() * KeySpecSize, 0);
    WriteLE16(&block[0], recordLength);
    WriteLE16(&block[2], pageSize);
    WriteLE16(&block[4], static_cast<uint16_t>(keys.size()));
    WriteLE16(&block[10], fileFlags);
    for (size_t i = 0; i < keys.size(); ++i) {
        uint8_t* k = &block[HeaderSize + i * KeySpecSize];
        WriteLE16(k, keys[i].position);
        WriteLE16(k + 2, keys[i].length);
        WriteLE16(k + 4, keys[i].flags);
        k[10] = keys[i].extendedType;
    }
    return block;
}

} // namespace recman
