#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

// The picture shown for a moment as the program starts: a window without frame or caption,
// owned by the main window and centred over it. It goes after three seconds, or at once on a
// mouse button pressed on it or a key pressed anywhere in the program; the key does nothing
// else. Then the main window is active again.
class CSplashWindow : public QWidget {
    Q_OBJECT

public:
    // Shows `picture` (a path Qt can read an image from) over `parent`. Returns the window,
    // owned by `parent` and deleting itself when it goes, or null when the picture cannot be
    // read. Does not count as the program's splash window (ShowSplash).
    static CSplashWindow* Create(QWidget* parent, const QString& picture);

    ~CSplashWindow() override;

    // The program's own splash picture, as built in, pixel for pixel; a null image if it cannot
    // be read.
    static QImage Picture();
    static const QString& PicturePath();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CSplashWindow(QWidget* parent, QImage picture);
    void CentreOverParent();
    void Hide();

    QImage m_picture;
    QBasicTimer m_timer;
    bool m_hiding = false;
};

// Allows or forbids the splash window; forbidden until the program allows it.
void EnableSplash(bool enable);

// Shows the splash window over `parent`, unless the splash is forbidden, one is already up, or
// the picture cannot be read.
void ShowSplash(QWidget* parent);

// The splash window ShowSplash put up, until it has gone; null otherwise.
CSplashWindow* CurrentSplash();
