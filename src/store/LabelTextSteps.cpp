#include "LabelTextSteps.h"

std::string KeepLines(const std::string& text, int lines) {
    std::string kept;
    size_t at = 0;
    for (int line = 0; line < lines && at < text.size(); ++line) {
        const size_t end = text.find('\r', at);
        const size_t stop = end == std::string::npos ? text.size() : end;
        kept.append(text, at, stop - at);
        kept += "\r\n";
        at = stop + 2;
    }
    return kept;
}

std::string StripTrailingBreaks(const std::string& text) {
    std::string stripped = text;
    while (stripped.size() >= 2 && stripped.compare(stripped.size() - 2, 2, "\r\n") == 0) {
        stripped.resize(stripped.size() - 2);
    }
    return stripped;
}
