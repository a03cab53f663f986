#pragma once

#include <QString>

// Whether two paths lead to the same file. Paths are compared as the file system sees them:
// names that differ only in case are different files here.
bool SameFile(const QString& a, const QString& b);
