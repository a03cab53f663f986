#include "recman/FileSpec.h"
#include "recman/Status.h"

#include <gtest/gtest.h>

using namespace recman;

namespace {

std::vector<uint8_t> Block(uint16_t recordLength, uint16_t pageSize, std::vector<KeySpec> keys) {
    FileSpec spec;
    spec.recordLength = recordLength;
    spec.pageSize = pageSize;
    spec.keys = std::move(keys);
    return spec.Serialize();
}

} // namespace

TEST(FileSpec, ReadsBackWhatItWrites) {
    FileSpec spec;
    spec.recordLength = 97;
    spec.pageSize = 512;
    spec.fileFlags = 0x21;
    spec.keys = {{1, 4, 0x0100, 1}, {5, 27, 0x0403, 11}, {32, 27, 0x0503, 11}};
    const auto block = spec.Serialize();
    ASSERT_EQ(block.size(), 16u + 3 * 16);
    FileSpec back;
    ASSERT_EQ(FileSpec::Parse(block, back), Status::Success);
    EXPECT_EQ(back.recordLength, 97);
    EXPECT_EQ(back.fileFlags, 0x21);
    ASSERT_EQ(back.keys.size(), 3u);
    EXPECT_EQ(back.keys[1].position, 5);
    EXPECT_EQ(back.keys[1].flags, 0x0403);
    EXPECT_EQ(back.keys[2].extendedType, 11);
    // Without the extended-type flag the type byte is not in force: a plain string.
    EXPECT_EQ(back.keys[1].EffectiveType(), KeyType::String);
    EXPECT_EQ(back.keys[2].EffectiveType(), KeyType::ZString);
}

TEST(FileSpec, RefusesWhatItCannotKeep) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        int status;
    };
    const Case cases[] = {
        {"short block", std::vector<uint8_t>(10, 0), Status::DataBufferTooShort},
        {"no keys", Block(20, 512, {}), Status::InvalidNumberOfKeys},
        {"page size", Block(20, 700, {{1, 4, 0x100, 1}}), Status::PageSizeError},
        {"key past the record", Block(20, 512, {{18, 4, 0x100, 1}}), Status::InvalidKeyPosition},
        {"key at position 0", Block(20, 512, {{0, 4, 0x100, 1}}), Status::InvalidKeyPosition},
        {"integer of 3 bytes", Block(20, 512, {{1, 3, 0x100, 1}}), Status::InvalidKeyLength},
        {"float type", Block(20, 512, {{1, 4, 0x100, 2}}), Status::InvalidExtendedKeyType},
        {"segmented key", Block(20, 512, {{1, 4, 0x110, 1}}), Status::InconsistentKeyFlags},
        {"descending key", Block(20, 512, {{1, 4, 0x140, 1}}), Status::InconsistentKeyFlags},
        {"record of 2 bytes", Block(2, 512, {{1, 1, 0, 0}}), Status::InvalidRecordLength},
    };
    for (const auto& c : cases) {
        FileSpec spec;
        EXPECT_EQ(FileSpec::Parse(c.block, spec), c.status) << c.what;
    }
}
