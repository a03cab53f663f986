#pragma once

#include <QString>

class QFontMetrics;

// `text` as it fits into `width` pixels: whole when it fits, else its start followed by "..."
// (as much of the start as leaves room for the dots; only the dots, or nothing, when even they
// do not fit).
QString ElideText(const QString& text, const QFontMetrics& metrics, int width);
