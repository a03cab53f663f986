#include "HelpContents.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

class ContentsReader {
public:
    explicit ContentsReader(QIODevice* device) : m_xml(device) {}

    bool Read(HelpContents& contents);
    QString Error() const { return m_xml.errorString(); }

private:
    void ReadContents(std::vector<HelpEntry>& entries);
    void ReadIndex(std::vector<HelpKeyword>& keywords);
    HelpKeyword ReadKeyword();
    QString Attribute(const char* name);

    QXmlStreamReader m_xml;
};

bool ContentsReader::Read(HelpContents& contents) {
    if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("help")) {
        m_xml.raiseError(QStringLiteral("the file does not start with <help>"));
        return false;
    }
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("contents")) {
            ReadContents(contents.entries);
        } else if (m_xml.name() == QLatin1String("index")) {
            ReadIndex(contents.keywords);
        } else {
            m_xml.skipCurrentElement();
        }
    }
    if (!m_xml.hasError() && contents.entries.empty()) {
        m_xml.raiseError(QStringLiteral("the table of contents is empty"));
    }
    return !m_xml.hasError();
}

QString ContentsReader::Attribute(const char* name) {
    const QString value = m_xml.attributes().value(QLatin1String(name)).toString().trimmed();
    if (value.isEmpty()) {
        m_xml.raiseError(QStringLiteral("<%1> without %2").arg(m_xml.name(), QLatin1String(name)));
    }
    return value;
}

void ContentsReader::ReadContents(std::vector<HelpEntry>& entries) {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("entry")) {
            m_xml.skipCurrentElement();
            continue;
        }
        HelpEntry entry;
        entry.title = Attribute("title");
        entry.topic = Attribute("topic");
        ReadContents(entry.children);
        entries.push_back(std::move(entry));
    }
}

void ContentsReader::ReadIndex(std::vector<HelpKeyword>& keywords) {
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("keyword")) {
            keywords.push_back(ReadKeyword());
        } else {
            m_xml.skipCurrentElement();
        }
    }
}

HelpKeyword ContentsReader::ReadKeyword() {
    HelpKeyword keyword;
    keyword.text = Attribute("text");
    const QString topic = m_xml.attributes().value(QLatin1String("topic")).toString().trimmed();
    if (!topic.isEmpty()) {
        keyword.topics << topic;
    }
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("topic")) {
            const QString text = m_xml.readElementText().trimmed();
            if (!text.isEmpty()) {
                keyword.topics << text;
            }
        } else {
            m_xml.skipCurrentElement();
        }
    }
    if (keyword.topics.isEmpty() && !m_xml.hasError()) {
        m_xml.raiseError(QStringLiteral("keyword \"%1\" leads nowhere").arg(keyword.text));
    }
    return keyword;
}

} // namespace

bool HelpContents::Load(const QString& path, HelpContents& contents, QString* error) {
    contents = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    ContentsReader reader(&file);
    if (!reader.Read(contents)) {
        if (error != nullptr) {
            *error = reader.Error();
        }
        contents = {};
        return false;
    }
    return true;
}
