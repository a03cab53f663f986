#include "LabelFileSpec.h"

#include "recman/FileSpec.h"

#include <algorithm>

std::array<uint8_t, 112> LabelFileSpec() {
    recman::FileSpec spec;
    spec.recordLength = 97;
    spec.pageSize = 512;
    spec.fileFlags = 0x0021; // variable-length records, balanced index
    spec.keys = {
        {1, 4, 0x0100, 1},   // added time: integer, unique, not modifiable
        {5, 27, 0x0403, 11}, // spine: case-insensitive string over all 27 bytes
        {32, 27, 0x0503, 11}, {59, 27, 0x0503, 11}, {86, 4, 0x0103, 1}, {90, 4, 0x0103, 1},
    };
    const auto bytes = spec.Serialize();
    std::array<uint8_t, 112> block{};
    std::copy(bytes.begin(), bytes.end(), block.begin());
    return block;
}
