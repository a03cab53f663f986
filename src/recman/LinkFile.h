#pragma once

#include <cstddef>
#include <string>

namespace recman {

// A link file stands on the disk for a label file kept on a PostgreSQL server. It is a small
// text file (named *.lbl like any label file, though nothing checks the name) of two lines:
//
//   tagdesk label file link 1
//   postgresql://labels.example.org/catalog?sslmode=require&labelfile=Cataloguing
//
// The second line is a connection URI (postgresql:// or postgres://) whose query parameter
// `labelfile` names the label file on that server; every other query parameter is for libpq.
// A link file never holds a password: a URI with one is refused, and credentials come from
// where libpq looks for them otherwise (~/.pgpass, the service file, the environment,
// Kerberos, peer authentication).
//
// Reading is forgiving of what editors do (CR LF line ends, blanks around the URI, blank
// lines after it) and strict about everything else.

// The first line of every link file.
inline constexpr const char* kLinkFileMarker = "tagdesk label file link 1";

// Link files are at most this long; a longer file is not one.
inline constexpr size_t kLinkFileMaxSize = 4096;

// Label file names on a server are 1 to 63 bytes (PostgreSQL's own limit for names).
inline constexpr size_t kLabelFileNameMax = 63;

struct LinkTarget {
    // The URI without its labelfile parameter: what libpq gets.
    std::string connectionUri;
    // The label file's name, percent-decoded.
    std::string labelFile;
    // The URI as written in the link file.
    std::string linkUri;
};

// Splits the URI of a link. 0, or 30 for anything but a postgresql:// or postgres:// URI with
// a well-formed query, exactly one labelfile parameter whose decoded value is 1 to 63 bytes of
// UTF-8 without control characters, and no password (in the user part or as a parameter).
int ParseLinkUri(const std::string& uri, LinkTarget& out);

// The URI of a link to the label file `labelFile` through `connectionUri` (a URI without a
// labelfile parameter): the name percent-encoded and added as the last parameter.
std::string MakeLinkUri(const std::string& connectionUri, const std::string& labelFile);

// Whether `path` is a regular file of at most kLinkFileMaxSize bytes whose first line is the
// marker. Looks at nothing but that; whether the rest is sound is for ReadLinkFile to say.
bool IsLinkFile(const std::string& path) noexcept;

// 0 and the link's target; 12 no such file, 30 not a link file (no marker, too long, not a
// regular file, or a URI that ParseLinkUri refuses), 94 no access, 2 a read error.
int ReadLinkFile(const std::string& path, LinkTarget& out);

// Writes a link file at `path` for `target`: its linkUri when set, otherwise the URI
// MakeLinkUri makes of its connectionUri and labelFile. The file appears whole or not at all:
// it is written beside, flushed to the disk, and then renamed into place. 0; 59 when `path`
// exists and `replace` is false; 30 when the URI is not one ParseLinkUri takes; 25 when the
// file cannot be written.
int WriteLinkFile(const std::string& path, const LinkTarget& target, bool replace);

} // namespace recman
