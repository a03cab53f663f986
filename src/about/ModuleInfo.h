#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CModuleWalk;

// One row of the module list, and one block of the print-out.
struct ModuleInfo {
    QString type;        // EXE or SO for ELF files; for other files the path's last three letters
    QString name;        // the internal name upper-cased, a ".xxx" ending removed
    QString description; // the file description
    QString version;     // the file version
    QString path;
};

// The module list's Name for internal name `internalName`: upper-cased, and when it is longer
// than four characters with a dot fourth from its end, without that dot and what follows it.
QString ModuleDisplayName(const QString& internalName);

// The Type of the module at `path`: "EXE" or "SO" for an ELF program or library, else the last
// three characters of the path upper-cased.
QString ModuleType(const std::string& path);

// The identifiers of the outside controls the program uses ("TAGPAD.LabelSL6Ctrl.1", ...),
// shown in the About box after the modules. Replaces the list.
void SetAboutControls(const QStringList& controls);
QStringList AboutControls();

// One entry per module `walk` found, in the walk's order (the program first), with its version
// values. ELF libraries without our version note are described by their Debian package, looked
// up in the dpkg database `dpkgFolder`.
std::vector<ModuleInfo> CollectModules(const CModuleWalk& walk,
                                       const std::string& dpkgFolder = "/var/lib/dpkg");

// One entry per control of AboutControls() that the program knows, in that order. Our controls
// are built into the program: their path is `executable` and their version the program's.
std::vector<ModuleInfo> CollectControls(const QString& executable);
