/*
 * Builds the About box rows. It makes one row per walked module, taking the type from the ELF
 * headers and the name, description and version from the version values. It adds one row per known
 * built-in control named through SetAboutControls. Modules that a package describes are gathered
 * during the walk and described in a single dpkg lookup afterwards. The control list is shared,
 * and each access to it takes the mutex.
 */
#include "ModuleInfo.h"

#include "CModuleWalk.h"
#include "DebianPackages.h"
#include "ElfImage.h"
#include "VersionNote.h"
#include "VersionValues.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QStringList g_controls;
QMutex g_controlsLock;

struct KnownControl {
    const char* id;
    const char* name;
    const char* description;
};

// The controls built into tagdesk.
const KnownControl KnownControls[] = {
    {"TAGPAD.LabelSL6Ctrl.1", "TAGPAD", "SL6 label editor control"},
    {"TAGPRESS.TagPressCtrl.1", "TAGPRESS", "Label printer control"},
};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString ModuleDisplayName(const QString& internalName) {
    QString name = internalName.toUpper();
    // For example, "main.exe" becomes "MAIN", while "LIBFOO.SO" keeps its ending because its dot
    // is third from the end.
    if (name.size() > 4 && name.at(name.size() - 4) == QLatin1Char('.')) {
        name.chop(4);
    }
    return name;
}

QString ModuleType(const std::string& path) {
    ElfImage image;
    // The open status is not checked: a file that cannot be opened is not an image and falls back
    // to its path's ending, so "/x/a.dll" gives "DLL".
    image.Open(path);
    if (image.IsImage()) {
        return image.GetKind() == ElfImage::Kind::Program ? QStringLiteral("EXE")
                                                          : QStringLiteral("SO");
    }
    return Text(path).right(3).toUpper();
}

void SetAboutControls(const QStringList& controls) {
    const QMutexLocker lock(&g_controlsLock);
    g_controls = controls;
}

QStringList AboutControls() {
    // Returns a copy made under the lock, so callers can iterate over it without holding the lock.
    const QMutexLocker lock(&g_controlsLock);
    return g_controls;
}

std::vector<ModuleInfo> CollectModules(const CModuleWalk& walk, const std::string& dpkgFolder) {
    std::vector<ModuleInfo> modules;
    // packaged and packagedRows grow together: entry i holds the path and the row index of the
    // i-th module to be described by its package.
    std::vector<std::string> packaged;
    std::vector<std::size_t> packagedRows;
    for (const WalkedModule& module : walk.Modules()) {
        const VersionValues values = ReadVersionValues(module.path);
        modules.push_back({ModuleType(module.path), ModuleDisplayName(Text(values.name)),
                           Text(values.description), Text(values.version), Text(module.path)});
        if (values.describedByPackage) {
            packaged.push_back(module.path);
            packagedRows.push_back(modules.size() - 1);
        }
    }
    if (!packaged.empty()) {
        DebianPackages packages(dpkgFolder);
        const std::vector<std::string> descriptions = packages.Describe(packaged);
        // The descriptions are indexed by position, so Describe must give one per path, in the
        // same order. An empty description keeps the one from the version values.
        for (std::size_t index = 0; index < packaged.size(); ++index) {
            if (!descriptions[index].empty()) {
                modules[packagedRows[index]].description = Text(descriptions[index]);
            }
        }
    }
    return modules;
}

std::vector<ModuleInfo> CollectControls(const QString& executable) {
    const auto note = VersionNote::Read(executable.toStdString());
    QString version = QString::fromLatin1(NotMarked);
    // Without a note, or without FileVersion in it, every control shows NotMarked as its version.
    if (note && note->count("FileVersion")) {
        version = Text(note->at("FileVersion"));
    }
    const QString type = ModuleType(executable.toStdString());
    std::vector<ModuleInfo> controls;
    // Identifiers not in KnownControls give no row; an identifier listed twice gives two rows.
    for (const QString& id : AboutControls()) {
        for (const KnownControl& known : KnownControls) {
            if (id == QLatin1String(known.id)) {
                controls.push_back({type, ModuleDisplayName(QString::fromLatin1(known.name)),
                                    QString::fromLatin1(known.description), version, executable});
            }
        }
    }
    return controls;
}
