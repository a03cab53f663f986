#pragma once

#include "CLabelFile.h"

// Inserts `record` as InsertLabel does, and when its second was taken already (by a label
// added a moment ago here or in another program) waits for the next second and tries again,
// a few times. Nothing is written by a refused insert, so trying again never doubles a label.
StoreResult InsertLabelInFreeSecond(CLabelFile& file, const LabelRecord& record,
                                    std::unique_ptr<CLabelHandle>& handle);
