#include "LabelTextWriter.h"

#include "LabelTextLayout.h"

LabelTextWriter::LabelTextWriter(std::ostream& output) : m_output(output) {}

WriteResult LabelTextWriter::WriteLabel(LabelFormat format, const LabelRecord& record) {
    const LabelTextLayout layout = LayOutLabel(format, record);
    if (layout.lines.empty()) {
        return WriteResult::UnknownFormat;
    }
    for (const std::string& line : layout.lines) {
        m_output << line << "\r\n";
    }
    if (!m_output) {
        return WriteResult::StreamFailed;
    }
    return layout.exact ? WriteResult::Exact : WriteResult::Changed;
}
