#include "HelpPages.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace HelpPages {

Topic SplitTopic(const QString& topic) {
    const qsizetype hash = topic.indexOf(u'#');
    if (hash < 0) {
        return {topic.trimmed(), {}};
    }
    return {topic.left(hash).trimmed(), topic.mid(hash + 1).trimmed()};
}

QString ReadPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QStringList Links(const QString& html) {
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*[\"']([^\"']*)[\"']"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (const QRegularExpressionMatch& match : href.globalMatch(html)) {
        links << match.captured(1);
    }
    return links;
}

bool IsPageLink(const QString& href) {
    const QUrl url(href);
    return url.isRelative() && url.host().isEmpty() &&
           url.path().endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

} // namespace HelpPages
