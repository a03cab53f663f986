#include "SystemFacts.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTextStream>

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace SystemFacts {

namespace {

// The value of `key` in a file of "key<separator>value" lines; null when absent.
QString FileValue(const QString& path, const QString& key, QChar separator) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream in(&file);
    for (QString line; in.readLineInto(&line);) {
        const qsizetype at = line.indexOf(separator);
        if (at > 0 && line.left(at).trimmed() == key) {
            return line.mid(at + 1).trimmed();
        }
    }
    return {};
}

// A value of os-release as a shell would read it: quotes removed, backslash escapes resolved.
QString Unquote(const QString& value) {
    QString text;
    QChar quote;
    for (qsizetype at = 0; at < value.size(); ++at) {
        const QChar c = value.at(at);
        if (!quote.isNull() && c == quote) {
            quote = QChar();
        } else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
        } else if (c == QLatin1Char('\\') && quote != QLatin1Char('\'') && at + 1 < value.size()) {
            text += value.at(++at);
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

QString KernelRelease() {
    utsname names{};
    return ::uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QString();
}

QString OsText(const QString& osRelease, const QString& kernel) {
    const QString source =
        QFile::exists(osRelease) ? osRelease : QStringLiteral("/usr/lib/os-release");
    QString name = Unquote(FileValue(source, QStringLiteral("PRETTY_NAME"), QLatin1Char('=')));
    if (name.isEmpty()) {
        name = QStringLiteral("Linux");
    }
    return kernel.isEmpty() ? name : name + QLatin1Char(' ') + kernel;
}

QString CpuText(const QString& cpuInfo) {
    const QString model = FileValue(cpuInfo, QStringLiteral("model name"), QLatin1Char(':'));
    return model.isEmpty() ? QStringLiteral("Unknown CPU Type") : model;
}

QString DiskText(std::uint64_t freeBytes) {
    return QString::asprintf("%1.2f MB free", static_cast<double>(freeBytes) / 1024.0 / 1024.0);
}

QString FolderDiskText(const QString& folder) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0) {
        return {};
    }
    return DiskText(static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize);
}

QString MemoryText(const QString& memInfo) {
    static const QRegularExpression kilobytes(QStringLiteral("^(\\d+)\\s*kB$"));
    const auto match =
        kilobytes.match(FileValue(memInfo, QStringLiteral("MemTotal"), QLatin1Char(':')));
    unsigned long total = 0;
    if (match.hasMatch()) {
        total = match.captured(1).toULong();
    } else {
        struct sysinfo info {};
        if (::sysinfo(&info) == 0) {
            total = static_cast<unsigned long>(
                (static_cast<std::uint64_t>(info.totalram) * info.mem_unit) >> 10);
        }
    }
    return QString::asprintf("%lu KB", total);
}

QString ResolutionText() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return QString::asprintf("%dx%d", size.width(), size.height());
}

} // namespace SystemFacts
