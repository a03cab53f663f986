#pragma once

#include <QFontMetrics>
#include <QString>

// `path` fitted into `width` pixels (with `margin` to spare): the first folder separator is
// kept with "..." after it, and whole folders are dropped from the front of the rest, then
// characters, until it fits; "..." alone when even the head does not fit. So
// /home/ann/Week 12/list.lbl becomes /.../ann/Week 12/list.lbl, /.../Week 12/list.lbl,
// /.../list.lbl, /...ist.lbl and so on as the width shrinks.
QString ShortenPath(const QFontMetrics& metrics, const QString& path, int width, int margin = 0);
