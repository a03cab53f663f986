#pragma once

#include <QString>

#include <string>
#include <string_view>

// One of the program's own texts (ASCII).
inline QString ProgramText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Stored library text as the windows show it in titles, lists and messages.
QString DisplayText(const std::string& stored);

// `text` with its %s replaced by `argument`.
inline QString WithArgument(std::string_view text, const QString& argument) {
    return ProgramText(text).replace(QStringLiteral("%s"), argument);
}
