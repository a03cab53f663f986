#pragma once

#include <QString>

// What the program takes from its command line.
struct CommandLine {
    // The folder after -i (with a trailing separator), or empty.
    QString optionFolder;
    bool noSplash = false; // -S
    // A handed-over label file named on the command line: a name with ".ilb" in it, in any
    // case, kept as given (outer white space and double quotes removed).
    bool hasHandedOverFile = false;
    QString handedOverFile;
};

// Reads a command line given as one text. "-i" is the option only at the start of the line or
// after white space, so a path such as /home/ann/my-inbox/x.ilb is not mistaken for it.
CommandLine ParseCommandLine(const QString& text);

// The handed-over label file named by `text`, if any (as PassLabelFile reads a second start's
// command line): false and `path` emptied when there is none.
bool FindHandedOverFile(const QString& text, QString& path);
