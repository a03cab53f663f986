#pragma once

#include <QString>

#include <cstdint>

// The description of the computer on the About box's General page. The file names are the
// system's by default; tests give fixture files.
namespace SystemFacts {

// The kernel release uname reports ("6.1.0-27-amd64").
QString KernelRelease();

// PRETTY_NAME of `osRelease` (else of /usr/lib/os-release when `osRelease` is missing), a space
// and `kernel`: "Debian GNU/Linux 12 (bookworm) 6.1.0-27-amd64". Without a PRETTY_NAME,
// "Linux" and the release.
QString OsText(const QString& osRelease = QStringLiteral("/etc/os-release"),
               const QString& kernel = KernelRelease());

// The first "model name" of `cpuInfo`; "Unknown CPU Type" without one.
QString CpuText(const QString& cpuInfo = QStringLiteral("/proc/cpuinfo"));

// "%1.2f MB free" of `freeBytes`, in units of 1024 × 1024 bytes.
QString DiskText(std::uint64_t freeBytes);
// The same for the space the user may use in `folder` (statvfs); empty when it cannot be read.
QString FolderDiskText(const QString& folder = QStringLiteral("."));

// "%lu KB": MemTotal of `memInfo`, else the total sysinfo reports.
QString MemoryText(const QString& memInfo = QStringLiteral("/proc/meminfo"));

// "%dx%d": the primary screen's size in device pixels; empty without a screen.
QString ResolutionText();

} // namespace SystemFacts
