/*
 * Collects the words of a PDF and their boxes by running pdftotext -bbox and scanning its XHTML
 * output with one pattern. The pattern matches page tags and word tags in document order, so each
 * word goes to the page seen last. Sizes and positions are divided by 72 to turn points into
 * inches; a width of 612 becomes 8.5. Find then filters the collected words by exact text.
 */
#include "PdfWords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTextDocumentFragment>

std::vector<PdfWord> PdfWordList::Find(const QString& text) const {
    std::vector<PdfWord> found;
    for (const PdfWord& word : words) {
        // Exact, case-sensitive comparison of the whole word.
        if (word.text == text) {
            found.push_back(word);
        }
    }
    return found;
}

PdfWordList ReadPdfWords(const QString& path) {
    PdfWordList result;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // After 60 seconds, or on a non-zero exit code, the result comes back with ok false and no
    // pages or words.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return result;
    }
    const QString xhtml = QString::fromUtf8(process.readAllStandardOutput());
    // Groups 1 and 2 belong to a page tag, groups 3 to 7 to a word tag; static so the pattern is
    // compiled once.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([-\d.]+)" )re"
                       R"re(yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    constexpr double kPointsPerInch = 72.0;
    auto match = tag.globalMatch(xhtml);
    while (match.hasNext()) {
        const auto m = match.next();
        // A non-empty group 1 means this match was a page tag.
        if (!m.captured(1).isEmpty()) {
            result.pages.emplace_back(m.captured(1).toDouble() / kPointsPerInch,
                                      m.captured(2).toDouble() / kPointsPerInch);
            continue;
        }
        PdfWord word;
        // The page index is the count of pages seen so far minus one; a word ahead of any page tag
        // would get -1.
        word.page = static_cast<int>(result.pages.size()) - 1;
        word.xMin = m.captured(3).toDouble() / kPointsPerInch;
        word.yMin = m.captured(4).toDouble() / kPointsPerInch;
        word.xMax = m.captured(5).toDouble() / kPointsPerInch;
        word.yMax = m.captured(6).toDouble() / kPointsPerInch;
        // The word text arrives HTML-escaped; parsing it as HTML turns entities such as &amp; back
        // into characters.
        word.text = QTextDocumentFragment::fromHtml(m.captured(7)).toPlainText();
        result.words.push_back(word);
    }
    // Set even when nothing matched, since the tool itself succeeded.
    result.ok = true;
    return result;
}
