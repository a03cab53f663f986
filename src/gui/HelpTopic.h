#pragma once

#include <QString>

#include <functional>

class QAbstractButton;

// Help topics: pages of the program's help, named by file with an optional "#anchor". The
// application shows them; dialogs and windows only ask for them.
namespace HelpTopic {

// Shows `topic` in the program's help window.
using Viewer = std::function<void(const QString& topic)>;

// Sets who shows the topics; the application does once at start.
void SetViewer(Viewer viewer);

// Shows `topic`; nothing when no viewer is set (a dialog outside the program, as in tests).
void Show(const QString& topic);

// Makes `button` show `topic` when clicked, and F1 in the button's window click it.
void Connect(QAbstractButton* button, const QString& topic);

} // namespace HelpTopic
