#pragma once

#include <QLabel>

// A status-bar pane that shows a file path fitted to its width (ShortenPath), the whole path
// as its tooltip; the idle text while there is no path.
class PathPane : public QLabel {
public:
    explicit PathPane(QWidget* parent = nullptr);

    void SetIdleText(const QString& text);

    void SetPath(const QString& path);
    const QString& Path() const { return m_path; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();

    QString m_path;
    QString m_idleText;
};
