#pragma once

#include <QString>

// Sets `version` to the product version this program was built as and returns true. Returns
// false when the build stamped in no version: `version` is then "cannot be determined.".
bool GetProductVersion(QString& version);

// Whether a handed-over label file that names `announced` after its "!!@" marker announces
// another version of the program than `productVersion` (such as "2.5.1"): the product version
// is cut before its last "." ("2.5") and compared with the announced one, exactly and case
// for case. A product version without a "." is compared whole.
bool AnnouncesOtherVersion(const QString& productVersion, const QString& announced);
