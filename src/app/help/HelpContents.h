#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The table of contents and the keyword index of the help, read from one file in the help
// folder (contents.xml):
//
//   <help>
//     <contents>
//       <entry title="Printing labels" topic="printing.html">
//         <entry title="Print Options" topic="printing.html#print-options"/>
//       </entry>
//     </contents>
//     <index>
//       <keyword text="Print Options" topic="printing.html#print-options"/>
//       <keyword text="Copies"><topic>editing.html#copies</topic><topic>list.html</topic></keyword>
//     </index>
//   </help>
//
// A topic is a page's file name with an optional "#anchor".

// One line of the table of contents, with the lines below it.
struct HelpEntry {
    QString title;
    QString topic;
    std::vector<HelpEntry> children;
};

// One keyword of the index with the topics it leads to (at least one).
struct HelpKeyword {
    QString text;
    QStringList topics;
};

struct HelpContents {
    // The name of the file in the help folder.
    static QString FileName() { return QStringLiteral("contents.xml"); }

    // Reads the file at `path`. False, with `error` (when given) saying why, when the file is
    // missing, is not well-formed or lacks a contents entry or an index keyword's topic;
    // `contents` is then left empty.
    static bool Load(const QString& path, HelpContents& contents, QString* error = nullptr);

    std::vector<HelpEntry> entries;
    // In the order of the file; the index pane sorts them.
    std::vector<HelpKeyword> keywords;
};
