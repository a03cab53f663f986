#pragma once

#include <QString>

#include <ostream>

// Qt's strings in test failures as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
