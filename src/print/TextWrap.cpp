#include "TextWrap.h"

#include <algorithm>

namespace printing {

namespace {

bool IsLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsBreakAfter(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-');
}

} // namespace

TextSegment NextSegment(QStringView text, qsizetype start, qsizetype capacity) {
    capacity = std::max<qsizetype>(capacity, 1);
    qsizetype end = start;
    while (end < text.size() && !IsLineEnd(text[end])) {
        ++end;
    }
    TextSegment segment;
    if (end - start <= capacity) {
        segment.length = end - start;
        segment.next = end;
        return segment;
    }
    segment.wrapped = true;
    const qsizetype limit = start + capacity;
    qsizetype cut = limit;
    if (text[limit] != QLatin1Char(' ')) {
        // The break character must fit on the line itself, so the look-back starts before
        // the capacity.
        for (qsizetype at = limit - 1; at >= start; --at) {
            if (IsBreakAfter(text[at])) {
                cut = at + 1;
                break;
            }
        }
    }
    segment.length = cut - start;
    segment.next = cut;
    while (segment.next < end && text[segment.next] == QLatin1Char(' ')) {
        ++segment.next;
    }
    return segment;
}

} // namespace printing
