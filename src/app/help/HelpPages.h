#pragma once

#include <QString>
#include <QStringList>

// What the help window needs to know about the pages of a help folder.
namespace HelpPages {

// A topic split into its page's file name and its anchor (empty when there is none).
struct Topic {
    QString page;
    QString anchor;
};
Topic SplitTopic(const QString& topic);

// The text of the page file at `path` (UTF-8); empty when it cannot be read.
QString ReadPage(const QString& path);

// Every href of `html`, in order, as written.
QStringList Links(const QString& html);

// Whether `href` names another help page ("page.html", "page.html#anchor"): a relative link
// without a scheme whose path ends in ".html".
bool IsPageLink(const QString& href);

// The guided tour's first page.
inline QString WalkthroughPage() {
    return QStringLiteral("walkthrough.html");
}

} // namespace HelpPages
