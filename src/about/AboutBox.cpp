/*
 * Shows the About box as a modal CAboutSheet, captioned "About " plus a title, for the running
 * executable; the one-argument form first hands SetAboutControls the two control identifiers.
 */
#include "AboutBox.h"

#include "CAboutSheet.h"
#include "ModuleInfo.h"

#include "gui/Prompts.h"

#include <QCoreApplication>

QStringList TagdeskControls() {
    return {QStringLiteral("TAGPAD.LabelSL6Ctrl.1"), QStringLiteral("TAGPRESS.TagPressCtrl.1")};
}

void ShowAboutBox(QWidget* parent) {
    SetAboutControls(TagdeskControls());
    ShowAboutBox(parent, Prompts::Title());
}

void ShowAboutBox(QWidget* parent, const QString& title) {
    CAboutSheet sheet(QStringLiteral("About ") + title, QCoreApplication::applicationFilePath(),
                      parent);
    // exec() blocks until the user closes the sheet, which lives on the stack only that long.
    sheet.exec();
}
