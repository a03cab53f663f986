#pragma once

#include <QByteArray>
#include <QString>

#include <cups/cups.h>

#include <cstdlib>

// The private CUPS servers the test run starts (tests/print/cups-server.sh) live in folders
// below TAGDESK_CUPS_FOLDER, one per server.
inline QString CupsFolder(const char* server) {
    return QStringLiteral(TAGDESK_CUPS_FOLDER "/") + QString::fromLatin1(server);
}

// Points libcups (and Qt's CUPS support through it) at `server` from now on.
inline void UseCupsServer(const char* server) {
    const QByteArray socket = (CupsFolder(server) + QStringLiteral("/cups.sock")).toUtf8();
    setenv("CUPS_SERVER", socket.constData(), 1);
    // Forgets the server (and its connection) libcups has been using, so that it reads the
    // variable again.
    cupsSetServer(nullptr);
}
