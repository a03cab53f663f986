#pragma once

#include "ala/ConversionResult.h"

#include <QList>
#include <QString>

#include <string>

// Moves label texts between stored library text (MARC-8 bytes, lines separated by CR LF) and
// the Unicode the editor shows (lines separated by '\n').
namespace LibraryText {

// A character of shown text that stored text cannot hold.
struct Unstorable {
    qsizetype position = 0; // in the shown text, UTF-16 units
    qsizetype length = 0;   // UTF-16 units
    char32_t character = 0;
    ala::ProblemKind kind = ala::ProblemKind::NoMarc8Form;
};

// The shown form of a stored text. Every line break (CR LF, or a lone CR or LF) becomes '\n';
// stored text that cannot be read stands as U+FFFD, and `readable` (when given) tells
// whether there was any.
QString Show(const std::string& stored, bool* readable = nullptr);

// The stored form of a shown text; see ala::UnicodeToMarc8 for the problems it reports.
ala::ConversionResult Store(const QString& shown);

// The stored form of a shown text without the characters that cannot be stored.
std::string StoreStorable(const QString& shown);

// The characters of `shown` that stored text cannot hold, in text order.
QList<Unstorable> FindUnstorable(const QString& shown);

// One sentence saying why `problem` cannot be stored, naming the character.
QString Explain(const Unstorable& problem);

} // namespace LibraryText
