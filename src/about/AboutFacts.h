#pragma once

#include "VersionNote.h"

#include <QString>

#include <optional>

// The texts of the About box's General page.
struct AboutFacts {
    // From the program's version note.
    QString productName;
    QString version;   // "Version 1.0.0"
    QString copyright; // the copyright notice
    QString company;
    // The program's file.
    QString created; // its modification time in the locale's "%x %X"
    QString size;    // "%d bytes"
    QString executable;
    // The computer.
    QString os;
    QString cpu;
    QString resolution;
    QString disk;
    QString memory;
};

// The four version texts from `note`: the product name, "Version " and the product version,
// the copyright, the company; "Version cannot be determined." and "Copyright cannot be
// determined." for a missing version or copyright. Without a note, all four stay empty.
void SetVersionTexts(AboutFacts& facts, const std::optional<VersionNote::Values>& note);

// The modification time of `path` formatted with "%x %X" in the locale; empty when unknown.
QString CreatedText(const QString& path);

// Everything the page shows, for the program file `executable` on this computer.
AboutFacts GatherAboutFacts(const QString& executable);
