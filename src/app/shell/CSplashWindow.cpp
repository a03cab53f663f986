#include "CSplashWindow.h"

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

bool g_splashEnabled = false;
QPointer<CSplashWindow> g_splash;

constexpr int kShowMilliseconds = 3000;

bool IsKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
}

// The picture at its own size, drawn in as many pixels as the screen has there, so that it is
// as sharp on a high-density screen as it is pixel for pixel on any other.
QImage ReadPicture(const QString& path, qreal pixelRatio) {
    QImageReader reader(path);
    if (pixelRatio != 1.0 && reader.size().isValid() &&
        reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(reader.size() * pixelRatio);
    }
    QImage image = reader.read();
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace

CSplashWindow* CSplashWindow::Create(QWidget* parent, const QString& picture) {
    QImage image =
        ReadPicture(picture, parent ? parent->devicePixelRatioF() : qApp->devicePixelRatio());
    if (image.isNull()) {
        return nullptr;
    }
    return new CSplashWindow(parent, std::move(image));
}

CSplashWindow::CSplashWindow(QWidget* parent, QImage picture)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(std::move(picture)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(m_picture.deviceIndependentSize().toSize());
    CentreOverParent();
    // Whichever window the key goes to, it is the splash's while the splash is up.
    qApp->installEventFilter(this);
    m_timer.start(kShowMilliseconds, this);
    show();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    repaint();
}

CSplashWindow::~CSplashWindow() {
    qApp->removeEventFilter(this);
}

const QString& CSplashWindow::PicturePath() {
    static const QString path = QStringLiteral(":/splash/splash.svg");
    return path;
}

QImage CSplashWindow::Picture() {
    return ReadPicture(PicturePath(), 1.0);
}

void CSplashWindow::CentreOverParent() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    QRect place(QPoint(), size());
    place.moveCenter(owner ? owner->frameGeometry().center() : screen->geometry().center());
    // Kept on the screen, top left first when it does not fit.
    const QRect room = screen->availableGeometry();
    place.moveRight(std::min(place.right(), room.right()));
    place.moveBottom(std::min(place.bottom(), room.bottom()));
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
    move(place.topLeft());
}

void CSplashWindow::Hide() {
    if (m_hiding) {
        return;
    }
    m_hiding = true;
    m_timer.stop();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    close();
    if (owner) {
        owner->activateWindow();
        owner->update();
    }
}

bool CSplashWindow::eventFilter(QObject* watched, QEvent* event) {
    // Until the window is gone, keys are the splash's: taking the shortcut check keeps the
    // main window's shortcuts from acting on them, also on the key that takes the splash away,
    // whose shortcut check may come again after its press.
    if (IsKeyEvent(event) && watched->isWidgetType()) {
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            Hide();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CSplashWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Hide();
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

void CSplashWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        Hide();
        return;
    }
    QWidget::timerEvent(event);
}

void EnableSplash(bool enable) {
    g_splashEnabled = enable;
}

void ShowSplash(QWidget* parent) {
    if (!g_splashEnabled || g_splash) {
        return;
    }
    g_splash = CSplashWindow::Create(parent, CSplashWindow::PicturePath());
}

CSplashWindow* CurrentSplash() {
    return g_splash;
}
