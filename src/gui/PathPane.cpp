#include "PathPane.h"

#include "ShortenPath.h"

PathPane::PathPane(QWidget* parent) : QLabel(parent) {
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void PathPane::SetPath(const QString& path) {
    if (path != m_path) {
        m_path = path;
        setToolTip(path);
        Fit();
    }
}

void PathPane::SetIdleText(const QString& text) {
    m_idleText = text;
    Fit();
}

void PathPane::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void PathPane::Fit() {
    const QString text = m_path.isEmpty()
                             ? m_idleText
                             : ShortenPath(fontMetrics(), m_path, contentsRect().width());
    if (text != this->text()) {
        setText(text);
    }
}
