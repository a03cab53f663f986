#include "HelpTopic.h"

#include <QAbstractButton>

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
}

} // namespace HelpTopic
