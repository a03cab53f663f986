/*
 * Finds web addresses in prose with one case-insensitive pattern, then trims each match's tail,
 * drops matches without a host, and returns each as a span of the text with the link it opens.
 */
#include "WebAddresses.h"

#include <QRegularExpression>

namespace {

bool EndsSentence(QChar ch) {
    return QStringLiteral(".,;:!?'").contains(ch);
}

// Drops what follows an address in prose rather than belonging to it.
QString TrimTail(QString address) {
    for (;;) {
        if (!address.isEmpty() && EndsSentence(address.back())) {
            address.chop(1);
        } else if (address.endsWith(u')') && address.count(u')') > address.count(u'(')) {
            address.chop(1);
        } else {
            return address;
        }
    }
}

// "www." alone, or "http://" with nothing after it, is no address.
bool HasHost(const QString& address) {
    const qsizetype host = address.indexOf(QStringLiteral("://"));
    const qsizetype hostStart = host >= 0 ? host + 3 : 4;
    return address.size() > hostStart;
}

} // namespace

std::vector<WebAddress> FindWebAddresses(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.@/])(?:https?://|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<WebAddress> found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
        const QString address = TrimTail(match.captured());
        if (!HasHost(address)) {
            continue;
        }
        const bool hasScheme = address.contains(QStringLiteral("://"));
        found.push_back({match.capturedStart(), address.size(),
                         hasScheme ? address : QStringLiteral("http://") + address});
    }
    return found;
}
