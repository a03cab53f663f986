#include "HelpTopic.h"

#include <QAbstractButton>
#include <QShortcut>

namespace HelpTopic {

namespace {

Viewer& CurrentViewer() {
    static Viewer viewer;
    return viewer;
}

} // namespace

void SetViewer(Viewer viewer) {
    CurrentViewer() = std::move(viewer);
}

void Show(const QString& topic) {
    if (CurrentViewer()) {
        CurrentViewer()(topic);
    }
}

void Connect(QAbstractButton* button, const QString& topic) {
    QObject::connect(button, &QAbstractButton::clicked, button, [topic] { Show(topic); });
    // F1 in the button's window asks for the same topic.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), button->window());
    QObject::connect(key, &QShortcut::activated, button, &QAbstractButton::click);
}

} // namespace HelpTopic
