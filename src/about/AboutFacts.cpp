/*
 * Gathers the texts of the About box's General page. The version texts come from the executable's
 * version note, the file's modification time and size from the file system, and the computer's
 * texts from SystemFacts. GatherAboutFacts fills each field of one AboutFacts in turn.
 */
#include "AboutFacts.h"

#include "SystemFacts.h"

#include <QFileInfo>

#include <ctime>
#include <sys/stat.h>

namespace {

// A missing key gives `fallback`, but a key present with an empty value stays empty.
QString NoteValue(const VersionNote::Values& note, const char* name, const QString& fallback) {
    const auto found = note.find(name);
    return found == note.end() ? fallback : QString::fromStdString(found->second);
}

} // namespace

void SetVersionTexts(AboutFacts& facts, const std::optional<VersionNote::Values>& note) {
    // Clearing rather than leaving the fields keeps texts from an earlier call off a reused
    // AboutFacts.
    if (!note) {
        facts.productName.clear();
        facts.version.clear();
        facts.copyright.clear();
        facts.company.clear();
        return;
    }
    const QString unknown = QStringLiteral("cannot be determined.");
    facts.productName = NoteValue(*note, "ProductName", QString());
    // Without ProductVersion this reads "Version cannot be determined."; name and company fall
    // back to empty instead.
    facts.version = QStringLiteral("Version ") + NoteValue(*note, "ProductVersion", unknown);
    facts.copyright = NoteValue(*note, "LegalCopyright", QStringLiteral("Copyright ") + unknown);
    facts.company = NoteValue(*note, "CompanyName", QString());
}

QString CreatedText(const QString& path) {
    struct stat info {};
    // A failing stat, such as for a missing file, gives an empty text.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    std::tm local{};
    if (!::localtime_r(&info.st_mtime, &local)) {
        return {};
    }
    char text[128];
    // strftime returns 0 when the text does not fit the 128 bytes, which gives an empty string.
    const std::size_t length = std::strftime(text, sizeof text, "%x %X", &local);
    return QString::fromLocal8Bit(text, static_cast<qsizetype>(length));
}

AboutFacts GatherAboutFacts(const QString& executable) {
    AboutFacts facts;
    SetVersionTexts(facts, VersionNote::Read(QFile::encodeName(executable).toStdString()));
    facts.created = CreatedText(executable);
    facts.size =
        QString::asprintf("%lld bytes", static_cast<long long>(QFileInfo(executable).size()));
    facts.executable = executable;
    facts.os = SystemFacts::OsText();
    facts.cpu = SystemFacts::CpuText();
    facts.resolution = SystemFacts::ResolutionText();
    facts.disk = SystemFacts::FolderDiskText();
    facts.memory = SystemFacts::MemoryText();
    return facts;
}
