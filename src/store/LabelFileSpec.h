#pragma once

#include <array>
#include <cstdint>

// The 112-byte file specification of a label file: records of a 97-byte fixed part and a
// variable text part, and six keys (added time, unique; the sort texts of spine, author 1 and
// title 1; edit status; print status).
std::array<uint8_t, 112> LabelFileSpec();
