#pragma once

// The private PostgreSQL server of the tests (pg-server.sh, the CTest fixture pg_server), in
// the folder TAGDESK_PG_FOLDER given by tagdesk_require_pg_server.
//
// Its superuser role is named after the user who started it, root in a test run, so a URI
// without a user connects as that role; the role nobody may log in too (for a process the
// tests run as uid 65534) and make tables of its own. The database is tagdesk_test.

#include <fstream>
#include <string>

namespace pgtest {

inline std::string Folder() {
    return TAGDESK_PG_FOLDER;
}

inline std::string SocketFolder() {
    return Folder() + "/sock";
}

// The server's port, as the server's start wrote it; empty when it was not started.
inline std::string Port() {
    std::ifstream in(Folder() + "/port");
    std::string port;
    in >> port;
    return port;
}

// `text` escaped for the query part of a URI.
inline std::string UriEscaped(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

// The test database through the server's Unix socket: no network, no password.
inline std::string SocketUri(const std::string& database = "tagdesk_test") {
    return "postgresql:///" + database + "?host=" + UriEscaped(SocketFolder()) + "&port=" + Port();
}

// The test database over TCP on the loopback address.
inline std::string TcpUri(const std::string& database = "tagdesk_test") {
    return "postgresql://127.0.0.1:" + Port() + "/" + database;
}

} // namespace pgtest
