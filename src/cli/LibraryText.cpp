#include "LibraryText.h"

#include "ala/DisplayText.h"
#include "ala/Marc8ToUnicode.h"
#include "ala/UnicodeToMarc8.h"

bool ToStored(const QString& typed, std::string& stored, QString& error) {
    QString text = typed;
    // Line breaks, typed as \n or given as they are, are stored as CR LF; no other control
    // character belongs in a label.
    text.replace("\r\n", "\n").replace("\\n", "\n");
    for (const QChar c : text) {
        if (c != '\n' && (c.unicode() < 0x20 || c.unicode() == 0x7F)) {
            error = QString("The control character U+%1 cannot be stored in a label.")
                        .arg(QString::number(c.unicode(), 16).toUpper(), 4, QChar('0'));
            return false;
        }
    }
    text.replace("\n", "\r\n");
    const std::string utf8 = text.toStdString();
    const ala::ConversionResult result = ala::UnicodeToMarc8(utf8);
    if (!result.Ok()) {
        const ala::ConversionProblem& problem = result.problems.front();
        error = QString("The character \"%1\" (U+%2) cannot be stored in a label.")
                    .arg(QString::fromUcs4(&problem.character, 1))
                    .arg(QString::number(static_cast<uint>(problem.character), 16).toUpper(), 4,
                         QChar('0'));
        return false;
    }
    stored = result.text;
    return true;
}

QString ForList(const std::string& stored) {
    return QString::fromStdString(ala::DisplayText(stored));
}

QString ForEditing(const std::string& stored) {
    return QString::fromStdString(ala::Marc8ToUnicode(stored).text);
}

QString OnOneLine(const QString& text) {
    QString line = text;
    line.replace("\r\n", "\\n").replace('\n', "\\n").replace('\r', "\\n");
    return line;
}

QString FromAscii(std::string_view message) {
    return QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
}

QString WithSpine(std::string_view message, const std::string& spine) {
    QString text = FromAscii(message);
    text.replace("%s", ForList(spine));
    return text;
}
