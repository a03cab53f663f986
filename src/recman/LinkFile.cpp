#include "LinkFile.h"

#include "Status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

namespace recman {

namespace {

// Either case counts as a hex digit; -1 for any other character makes PercentDecode treat the
// escape as broken.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Decodes %XX escapes as libpq does: false for a broken escape or an encoded zero byte.
bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A '%' needs two characters after it: for "ab%4" (size 4, i = 2) the test 4 >= 4 rejects
        // it.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        // "%00" is refused because it would put a NUL byte into the decoded text.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return false;
        }
        // For "%2F": 2 * 16 + 15 = 47, a '/'; the index then skips both digits.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Folds only ASCII A–Z, so "LabelFile" equals "labelfile", while other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Whether `name` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) without control characters (C0, DEL, C1).
bool IsPrintableUtf8(std::string_view name) {
    size_t i = 0;
    while (i < name.size()) {
        const auto lead = static_cast<uint8_t>(name[i]);
        uint32_t code = 0;
        size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            code = lead & 0x1f;
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            code = lead & 0x0f;
            length = 3;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            code = lead & 0x07;
            length = 4;
        } else {
            return false;
        }
        if (i + length > name.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(name[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        // The least code point each length may hold, by length; E0 80 80 decodes to 0, below
        // 0x800, so it is rejected as overlong.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        // C0 controls, DEL and C1 controls are refused even when well-formed.
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f)) {
            return false;
        }
        i += length;
    }
    return true;
}

// These bytes go into a built URI as they are; MakeLinkUri escapes every other byte.
bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Reads the whole file at `path` when it is a regular file of at most kLinkFileMaxSize bytes:
// 0, 12, 30 (not a regular file, or longer), 94, or 2.
int ReadSmallFile(const std::string& path, std::string& content) {
    // Cleared first, so on any failure `content` is left empty.
    content.clear();
    // Not blocking: a FIFO or a device named like a link file must not stop the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A path that cannot be reached reads as not found, refused access as a permission error, and
    // any other failure as an I/O error.
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return Status::FileNotFound;
        case EACCES:
        case EPERM:
            return Status::PermissionError;
        default:
            return Status::IoError;
        }
    }
    struct stat info {};
    int status = Status::Success;
    if (::fstat(fd, &info) != 0) {
        status = Status::IoError;
    } else if (!S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kLinkFileMaxSize)) {
        status = Status::NotAnEngineFile;
    } else {
        // One byte more than allowed tells a file that grew since fstat.
        char buffer[kLinkFileMaxSize + 1];
        size_t used = 0;
        // Reads until end of file or a full buffer; a short read only moves `used` on.
        while (used < sizeof buffer) {
            const ssize_t got = ::read(fd, buffer + used, sizeof buffer - used);
            // A read cut short by a signal is tried again.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                status = errno == EACCES ? Status::PermissionError : Status::IoError;
                break;
            }
            if (got == 0) {
                break;
            }
            used += static_cast<size_t>(got);
        }
        // Filling the extra byte means the file grew past the limit after fstat.
        if (status == Status::Success && used > kLinkFileMaxSize) {
            status = Status::NotAnEngineFile;
        }
        if (status == Status::Success) {
            content.assign(buffer, used);
        }
    }
    ::close(fd);
    return status;
}

// The lines of `content`, split at LF, each without a CR at its end.
std::vector<std::string_view> Lines(std::string_view content) {
    // A final LF makes no empty last line: "a\nb\n" gives "a" and "b", "a\n\nb" gives "a", "" and
    // "b", and empty content gives no lines.
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        content.remove_prefix(end + 1);
    }
    return lines;
}

// Only spaces and tabs count as blanks here.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The content must start with the marker followed at once by LF or CRLF; other text after it on
// the same line, or the marker alone at the end, fails.
bool HasMarkerLine(std::string_view content) {
    const std::string_view marker = kLinkFileMarker;
    if (!content.starts_with(marker)) {
        return false;
    }
    const std::string_view after = content.substr(marker.size());
    return after.starts_with("\n") || after.starts_with("\r\n");
}

// Makes sure a rename in the folder of `path` has reached the disk; as far as the file
// system allows it.
void SyncFolderOf(const std::string& path) {
    // "links/a.lnk" syncs "links", "/a.lnk" syncs "/", and "a.lnk" syncs ".".
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // When the folder cannot be opened, nothing is synced, and the fsync result is not looked at.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes until every byte is out; a write that returns 0 counts as a failure so the loop cannot
// spin.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

} // namespace

// Every refusal returns NotAnEngineFile and leaves `out` as it was; `out` is filled only when all
// checks pass.
int ParseLinkUri(const std::string& uri, LinkTarget& out) {
    constexpr int kBad = Status::NotAnEngineFile;
    if (uri.size() > kLinkFileMaxSize) {
        return kBad;
    }
    // No blanks, control characters or fragment; anything else unsafe must be escaped.
    for (char c : uri) {
        const auto byte = static_cast<uint8_t>(c);
        // Bytes up to 0x20 cover space and all C0 controls; bytes from 0x80 up are left for the
        // escape rules.
        if (byte <= 0x20 || byte == 0x7f || c == '#') {
            return kBad;
        }
    }
    size_t schemeLength = 0;
    for (std::string_view scheme : {"postgresql://", "postgres://"}) {
        if (std::string_view(uri).starts_with(scheme)) {
            schemeLength = scheme.size();
        }
    }
    if (schemeLength == 0) {
        return kBad;
    }
    const std::string_view rest = std::string_view(uri).substr(schemeLength);
    // `base` is the whole URI up to the first '?', scheme included; the query is the text after
    // that '?'.
    const size_t queryStart = rest.find('?');
    const std::string_view base = std::string_view(uri).substr(
        0, queryStart == std::string_view::npos ? uri.size() : schemeLength + queryStart);

    // libpq takes the text before the first '@' that comes before any '/' as user[:password].
    const size_t at = rest.find('@');
    // With no '/' in the rest, find returns npos, so any '@' marks a user part. A ':' in it would
    // carry a password, and a '?' would mean the query comes before the '@'.
    if (at != std::string_view::npos && at < rest.find('/')) {
        const std::string_view user = rest.substr(0, at);
        if (user.find(':') != std::string_view::npos || user.find('?') != std::string_view::npos) {
            return kBad;
        }
    }
    std::string decoded;
    // The base is decoded only to prove each of its escapes well-formed.
    if (!PercentDecode(base, decoded)) {
        return kBad;
    }

    LinkTarget target;
    bool haveLabelFile = false;
    std::string kept;
    if (queryStart != std::string_view::npos) {
        std::string_view query = rest.substr(queryStart + 1);
        // Each '&'-separated pair needs exactly one '=' and a nonempty name, while the value may
        // be empty. An empty pair, as in "a=1&&b=2" or a trailing '&', is refused.
        while (true) {
            const size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            const size_t eq = pair.find('=');
            if (eq == std::string_view::npos || eq == 0 ||
                pair.find('=', eq + 1) != std::string_view::npos) {
                return kBad;
            }
            std::string key;
            std::string value;
            if (!PercentDecode(pair.substr(0, eq), key) ||
                !PercentDecode(pair.substr(eq + 1), value)) {
                return kBad;
            }
            if (EqualsIgnoringCase(key, "labelfile")) {
                // A second labelfile parameter is refused, even one spelled in another case.
                if (haveLabelFile) {
                    return kBad;
                }
                haveLabelFile = true;
                target.labelFile = value;
            } else if (EqualsIgnoringCase(key, "password")) {
                return kBad;
            } else {
                // A database name that is a connection string of its own could carry a
                // password past the checks above.
                if (EqualsIgnoringCase(key, "dbname") && (value.find('=') != std::string::npos ||
                                                          value.find("://") != std::string::npos)) {
                    return kBad;
                }
                // Kept parameters are copied as they were written, escapes and all, not decoded.
                kept += kept.empty() ? "?" : "&";
                kept += pair;
            }
            if (amp == std::string_view::npos) {
                break;
            }
            query.remove_prefix(amp + 1);
        }
    }
    // labelfile must be present, nonempty, at most kLabelFileNameMax bytes after decoding, and
    // printable UTF-8.
    if (!haveLabelFile || target.labelFile.empty() || target.labelFile.size() > kLabelFileNameMax ||
        !IsPrintableUtf8(target.labelFile)) {
        return kBad;
    }
    target.connectionUri = std::string(base) + kept;
    target.linkUri = uri;
    out = std::move(target);
    return Status::Success;
}

std::string MakeLinkUri(const std::string& connectionUri, const std::string& labelFile) {
    std::string uri = connectionUri;
    if (uri.find('?') == std::string::npos) {
        uri += '?';
    } else if (uri.back() != '?' && uri.back() != '&') {
        uri += '&';
    }
    uri += "labelfile=";
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : labelFile) {
        if (IsUnreserved(c)) {
            uri += c;
        } else {
            const auto byte = static_cast<uint8_t>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0f];
        }
    }
    return uri;
}

// Looks only at the marker line, not the URI; any exception, such as a failed allocation, gives
// false.
bool IsLinkFile(const std::string& path) noexcept {
    try {
        std::string content;
        return ReadSmallFile(path, content) == Status::Success && HasMarkerLine(content);
    } catch (...) {
        return false;
    }
}

int ReadLinkFile(const std::string& path, LinkTarget& out) {
    std::string content;
    const int status = ReadSmallFile(path, content);
    if (status != Status::Success) {
        return status;
    }
    // A NUL byte anywhere makes the file no link file.
    if (!HasMarkerLine(content) || content.find('\0') != std::string::npos) {
        return Status::NotAnEngineFile;
    }
    const std::vector<std::string_view> lines = Lines(content);
    // The marker and the URI lines must be present, and every later line must be blank or
    // whitespace.
    if (lines.size() < 2) {
        return Status::NotAnEngineFile;
    }
    for (size_t i = 2; i < lines.size(); ++i) {
        if (!TrimBlanks(lines[i]).empty()) {
            return Status::NotAnEngineFile;
        }
    }
    return ParseLinkUri(std::string(TrimBlanks(lines[1])), out);
}

int WriteLinkFile(const std::string& path, const LinkTarget& target, bool replace) {
    // A link URI already given is written as it is; otherwise one is built from the connection URI
    // and label file.
    const std::string uri = target.linkUri.empty()
                                ? MakeLinkUri(target.connectionUri, target.labelFile)
                                : target.linkUri;
    LinkTarget checked;
    // Whatever is written has passed the same checks ReadLinkFile applies.
    if (const int status = ParseLinkUri(uri, checked); status != Status::Success) {
        return status;
    }
    struct stat info {};
    // lstat makes a dangling symbolic link at `path` count as existing.
    if (!replace && ::lstat(path.c_str(), &info) == 0) {
        return Status::FileAlreadyExists;
    }

    // The new file beside the old, under a name no other writer uses.
    std::string temp;
    int fd = -1;
    // Up to 100 names of the form path.tmp-pid-n are tried. O_EXCL skips names that already exist,
    // O_NOFOLLOW refuses a symbolic link, and any other error ends the attempt.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) {
            return Status::CreateError;
        }
    }
    if (fd < 0) {
        return Status::CreateError;
    }
    // The marker, then the URI, each ended by LF: the layout ReadLinkFile accepts.
    const std::string content = std::string(kLinkFileMarker) + "\n" + uri + "\n";
    // The data is synced before the file takes its final name, so that name never shows an
    // unwritten file.
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    // The descriptor is always closed; on any failure the temporary file is removed.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return Status::CreateError;
    }

    int status = Status::Success;
    bool renamed = false;
    // With `replace`, rename puts the new file over any existing one.
    if (replace) {
        renamed = ::rename(temp.c_str(), path.c_str()) == 0;
        status = renamed ? Status::Success : Status::CreateError;
    } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        renamed = true;
    } else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        // A file system without renameat2's flags: a hard link is as sure not to replace.
        if (::link(temp.c_str(), path.c_str()) != 0) {
            // A successful link leaves status as Success; the temporary name is then removed
            // below.
            status = errno == EEXIST ? Status::FileAlreadyExists : Status::CreateError;
        }
    } else {
        status = errno == EEXIST ? Status::FileAlreadyExists : Status::CreateError;
    }
    // The temporary name stays after a link or a failure; a renamed one may be another
    // writer's by now.
    if (!renamed) {
        ::unlink(temp.c_str());
    }
    // The folder is synced only after the file reached its name.
    if (status == Status::Success) {
        SyncFolderOf(path);
    }
    return status;
}

} // namespace recman
