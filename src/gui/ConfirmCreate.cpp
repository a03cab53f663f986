#include "ConfirmCreate.h"

#include "Prompts.h"

#include <QFileInfo>

QString CreateQuestion(const QString& path) {
    return QStringLiteral("%1\nThis file does not exist.\nCreate the file?")
        .arg(QFileInfo(path).fileName());
}

bool ConfirmCreate(QWidget* parent, const QString& path) {
    if (QFileInfo::exists(path)) {
        return true;
    }
    return Prompts::Ask(parent, CreateQuestion(path), Prompts::Buttons::YesNo,
                        Prompts::Answer::Yes) == Prompts::Answer::Yes;
}
