#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The About box of tagdesk.

// Help › About: names the program's two outside controls (the SL6 label editor control, then
// the label printer control) and shows "About " + the program's title modally over `parent`.
// Returns when the user closes it.
void ShowAboutBox(QWidget* parent);

// Shows the About box captioned "About " + `title` for the running program, with the controls
// AboutControls() names, modally over `parent`.
void ShowAboutBox(QWidget* parent, const QString& title);

// The identifiers tagdesk names for its controls, in its order.
QStringList TagdeskControls();
