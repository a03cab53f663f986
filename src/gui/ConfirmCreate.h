#pragma once

#include <QString>

class QWidget;

// Whether `path` may be used as a file to write into: true when it exists, or when the user,
// asked, agrees that it be created; false when the user would rather choose another name.
bool ConfirmCreate(QWidget* parent, const QString& path);

// The question ConfirmCreate asks about `path`.
QString CreateQuestion(const QString& path);
