#pragma once

#include "store/LabelRecord.h"

#include <ostream>

enum class WriteResult {
    Exact,         // written; reading it back gives the same texts
    Changed,       // written, but texts had to be cut or changed to fit (see LabelTextLayout)
    UnknownFormat, // nothing written
    StreamFailed,  // the output refused the block; what reached it is undefined
};

// Writes labels as a label text file in the layout the cataloguing terminals use, one block
// per label, every line ended by CR LF. The file reads back with LabelTextReader in the
// same format.
class LabelTextWriter {
public:
    // Writes to `output`, which the caller keeps alive and later flushes or closes; a
    // failure that shows only then is the caller's to see.
    explicit LabelTextWriter(std::ostream& output);

    // Appends the block of `record` in `format`.
    WriteResult WriteLabel(LabelFormat format, const LabelRecord& record);

private:
    std::ostream& m_output;
};
