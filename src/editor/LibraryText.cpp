#include "LibraryText.h"

#include "ala/Marc8ToUnicode.h"
#include "ala/UnicodeToMarc8.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace LibraryText {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

QString CharacterName(char32_t character) {
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'));
    return code.toUpper();
}

// A mark alone is drawn on a dotted circle so that the reader can see it at all.
QString Visible(char32_t character, ala::ProblemKind kind) {
    QString shown = QString::fromUcs4(&character, 1);
    if (kind == ala::ProblemKind::MarkWithoutBase) {
        shown.prepend(QChar(0x25CC));
    }
    return shown;
}

QList<Unstorable> FindInLine(const QString& line, qsizetype lineStart) {
    const QByteArray utf8 = line.toUtf8();
    const ala::ConversionResult result =
        ala::UnicodeToMarc8({utf8.constData(), size_t(utf8.size())});
    QList<Unstorable> found;
    for (const ala::ConversionProblem& problem : result.problems) {
        const qsizetype position = QString::fromUtf8(utf8.left(qsizetype(problem.offset))).size();
        const qsizetype length = problem.character > 0xFFFF ? 2 : 1;
        found.append({lineStart + position, length, problem.character, problem.kind});
    }
    return found;
}

QString WithoutUnstorable(QString shown) {
    const QList<Unstorable> problems = FindUnstorable(shown);
    for (auto it = problems.crbegin(); it != problems.crend(); ++it) {
        shown.remove(it->position, it->length);
    }
    return shown;
}

} // namespace

QString Show(const std::string& stored, bool* readable) {
    const ala::ConversionResult result = ala::Marc8ToUnicode(stored);
    if (readable != nullptr) {
        *readable = result.Ok();
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    return QString::fromStdString(result.text).replace(lineBreak, QStringLiteral("\n"));
}

ala::ConversionResult Store(const QString& shown) {
    QString lines = shown;
    const QByteArray utf8 = lines.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    return ala::UnicodeToMarc8({utf8.constData(), size_t(utf8.size())});
}

std::string StoreStorable(const QString& shown) {
    QString text = shown;
    // Leaving a character out may strand a mark that sat on it; that mark goes next round.
    for (qsizetype round = 0; round <= shown.size(); ++round) {
        ala::ConversionResult result = Store(text);
        if (result.Ok()) {
            return std::move(result.text);
        }
        const QString fewer = WithoutUnstorable(text);
        if (fewer == text) {
            break;
        }
        text = fewer;
    }
    return {};
}

QList<Unstorable> FindUnstorable(const QString& shown) {
    QList<Unstorable> found;
    qsizetype lineStart = 0;
    for (const QString& line : shown.split(u'\n')) {
        found.append(FindInLine(line, lineStart));
        lineStart += line.size() + 1;
    }
    return found;
}

QString Explain(const Unstorable& problem) {
    const QString character =
        QStringLiteral("\"%1\" (%2)")
            .arg(Visible(problem.character, problem.kind), CharacterName(problem.character));
    if (problem.character == kReplacementCharacter) {
        return QCoreApplication::translate("LibraryText",
                                           "%1 stands for stored text this program cannot read; it "
                                           "cannot be stored back.")
            .arg(character);
    }
    if (problem.kind == ala::ProblemKind::MarkWithoutBase) {
        return QCoreApplication::translate("LibraryText",
                                           "The mark %1 has no letter before it to sit on.")
            .arg(character);
    }
    return QCoreApplication::translate("LibraryText",
                                       "%1 cannot be stored: library text (MARC-8) has no "
                                       "such character.")
        .arg(character);
}

} // namespace LibraryText
