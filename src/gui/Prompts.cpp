#include "Prompts.h"

#include "HelpTopic.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QShortcut>

namespace Prompts {

namespace {

Script* g_script = nullptr;

QMessageBox::Icon BoxIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Warning;
    }
}

QMessageBox::StandardButtons BoxButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::StandardButton BoxButton(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

Answer FromButton(int button, Buttons buttons) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

// Message texts keep the line breaks of their resources; CR LF shows as one break.
QString BoxText(const QString& text) {
    QString shown = text;
    shown.replace("\r\n", "\n");
    return shown;
}

} // namespace

Script::Script() {
    g_script = this;
}

Script::~Script() {
    if (g_script == this) {
        g_script = nullptr;
    }
}

void Script::Clear() {
    m_answers.clear();
    m_fileNames.clear();
    m_shown.clear();
    m_unexpected.clear();
    m_fileRequests.clear();
}

QString Title() {
    return QStringLiteral("BRENLO Cataloging Labelwright");
}

void Show(QWidget* parent, const QString& text, Icon icon) {
    if (g_script) {
        g_script->m_shown << text;
        return;
    }
    QMessageBox box(BoxIcon(icon), Title(), BoxText(text), QMessageBox::Ok, parent);
    box.exec();
}

Answer Ask(QWidget* parent, const QString& text, Buttons buttons, Answer defaultAnswer, Icon icon) {
    if (g_script) {
        g_script->m_shown << text;
        if (g_script->m_answers.empty()) {
            g_script->m_unexpected << text;
            return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        }
        const Answer answer = g_script->m_answers.front();
        g_script->m_answers.pop_front();
        return answer;
    }
    QMessageBox box(BoxIcon(icon), Title(), BoxText(text), BoxButtons(buttons), parent);
    box.setDefaultButton(BoxButton(defaultAnswer));
    return FromButton(box.exec(), buttons);
}

QString DialogFilter(const QString& resourceFilter) {
    const QStringList parts = resourceFilter.split('|', Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ').replace("*.*", "*");
        QString name = parts[i];
        const qsizetype open = name.indexOf('(');
        filters
            << ((open >= 0 ? name.left(open).trimmed() : name) + " (" + patterns + ")").trimmed();
    }
    return filters.join(";;");
}

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    if (g_script) {
        g_script->m_shown << request.title;
        g_script->m_fileRequests.push_back(request);
        if (g_script->m_fileNames.empty()) {
            g_script->m_unexpected << request.title;
            return {};
        }
        const QString path = g_script->m_fileNames.front();
        g_script->m_fileNames.pop_front();
        return path;
    }
    QFileDialog dialog(parent, request.title, request.folder, DialogFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.acceptText.isEmpty()) {
        dialog.setLabelText(QFileDialog::Accept, request.acceptText);
    }
    // The dialog has no Help button of its own: F1 asks for the topic about it.
    QShortcut help(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(&help, &QShortcut::activated, &dialog,
                     [] { HelpTopic::Show(QStringLiteral("files.html#file-dialogs")); });
    if (!request.fileName.isEmpty() && !request.fileName.contains('*')) {
        dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

} // namespace Prompts
