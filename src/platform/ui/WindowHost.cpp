#include "platform/ui/WindowHost.h"

#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {
// How long after a show the window manager's moves count as its framing.
constexpr qint64 kSettlingMs = 1500;
}

WindowHost::WindowHost(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowFlags(flagsForMask(m_styleMask));
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, &WindowHost::watchScreen);
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { keepInsideScreenLater(); });
}

WindowHost::~WindowHost() = default;

WindowHost* WindowHost::mainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* host = qobject_cast<WindowHost*>(window); host && host->m_isMainWindow)
            return host;
    return nullptr;
}

void WindowHost::markAsMainWindow(bool isMain)
{
    if (isMain)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* host = qobject_cast<WindowHost*>(window); host && host != this)
                host->m_isMainWindow = false;
    m_isMainWindow = isMain;
}

void WindowHost::setContentController(ViewController* controller)
{
    if (controller == m_content)
        return;
    if (m_swapping) {
        QPointer<ViewController> next(controller);
        if (controller) {
            controller->hide();
            controller->setParent(this);
        }
        QTimer::singleShot(0, this, [this, next] {
            if (next)
                setContentController(next);
        });
        return;
    }
    m_swapping = true;
    ViewController* old = m_content.data();
    if (old) {
        old->beginDisappearance();
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_content = controller;
    if (!controller) {
        m_swapping = false;
        return;
    }
    controller->setParent(this);
    controller->loadViewIfNeeded();
    const QSize size = controller->preferredContentSize();
    const QRect before = geometry();
    // move() places the frame, geometry() is the inside: the frame's offset
    // (a title bar) is kept out of the new place, so the centre stays.
    const QPoint frameOffset = before.topLeft() - pos();
    const bool recenter = isVisible() && size != this->size();
    applySizePolicy(size);
    if (recenter) {
        const QPoint shift((before.width() - size.width()) / 2, (before.height() - size.height()) / 2);
        move(before.topLeft() + shift - frameOffset);
    }
    controller->setGeometry(0, 0, size.width(), size.height());
    controller->beginAppearance();
    controller->show();
    controller->endAppearance();
    m_swapping = false;
}

Qt::WindowFlags WindowHost::flagsForMask(int mask) const
{
    Qt::WindowFlags flags = Qt::Window;
    if (mask == 0)
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (mask & 2)
        flags |= Qt::WindowCloseButtonHint;
    if ((mask & 4) && !m_hideZoomMin)
        flags |= Qt::WindowMinimizeButtonHint;
    // A window of fixed size offers no maximise control.
    if ((mask & 8) && !m_hideZoomMin && m_resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

void WindowHost::setStyleMask(int mask)
{
    m_styleMask = mask;
    const Qt::WindowFlags flags = flagsForMask(mask);
    if (flags == windowFlags())
        return;
    if (isVisible() && windowHandle()) {
        // A window on screen takes its new frame where it is: the window
        // system is told directly, so the window stays mapped. Hiding and
        // showing it again would have the window manager place it anew, and
        // a manager still busy with the unmap could leave it withdrawn.
        overrideWindowFlags(flags);
        windowHandle()->setFlags(flags);
        return;
    }
    setWindowFlags(flags);
}

void WindowHost::setResizable(bool resizable)
{
    m_resizable = resizable;
    applySizePolicy(size());
    setStyleMask(m_styleMask);
}

void WindowHost::applySizePolicy(const QSize& size)
{
    // A resizable window may take any size; any other keeps the given one.
    if (m_resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

void WindowHost::setBackgroundColor(const QColor& color)
{
    m_background = color;
    if (color.alpha() < 255)
        setAttribute(Qt::WA_TranslucentBackground, true);
    update();
}

void WindowHost::deminiaturize()
{
    // Shown as far as Qt knows, but not on screen: withdrawn behind Qt's
    // back (the window manager let go of it), or minimised. Showing it
    // again maps it anew.
    // A window that has just been shown is not on screen yet either.
    if (isVisible() && !isMinimized() && windowHandle() && !windowHandle()->isExposed()
        && QDateTime::currentMSecsSinceEpoch() >= m_settlingUntil)
        hide();
    if (isMinimized())
        showNormal();
    else
        show();
    // The content of the moment, also when it was swapped while the window
    // was away.
    if (m_content && m_content->isHidden() && !m_swapping)
        m_content->show();
    raise();
    activateWindow();
}

void WindowHost::deminiaturizeAbove(QWidget* opener)
{
    QWidget* top = opener ? opener->window() : nullptr;
    const bool above = top && top != this && top->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // New flags take the window off the screen; it comes back below.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != above)
        setWindowFlag(Qt::WindowStaysOnTopHint, above);
    deminiaturize();
}

void WindowHost::makeKeyAndOrderFront()
{
    show();
    raise();
    activateWindow();
}

void WindowHost::center()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void WindowHost::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { keepInsideScreenLater(); });
}

void WindowHost::keepInsideScreen()
{
    if (!isWindow() || !isVisible())
        return;
    const QRect frame = frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QPoint to = frame.topLeft();
    to.setX(std::min(to.x(), area.x() + area.width() - frame.width()));
    to.setY(std::min(to.y(), area.y() + area.height() - frame.height()));
    // A window larger than the area keeps its title bar and left edge on it.
    to.setX(std::max(to.x(), area.x()));
    to.setY(std::max(to.y(), area.y()));
    if (to != frame.topLeft())
        move(to);
}

void WindowHost::keepInsideScreenLater()
{
    if (m_keepPending)
        return;
    m_keepPending = true;
    QTimer::singleShot(0, this, [this] {
        m_keepPending = false;
        keepInsideScreen();
    });
}

void WindowHost::setFrameBottomLeft(int x, int y, int width, int height)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    setGeometry(x, screenHeight - y - height, width, height);
}

void WindowHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), m_background);
}

void WindowHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        m_opener = active;
    // Placed before it is mapped; placed again once the window manager has
    // put its frame around it.
    m_settlingUntil = QDateTime::currentMSecsSinceEpoch() + kSettlingMs;
    keepInsideScreen();
    keepInsideScreenLater();
}

void WindowHost::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible() && QDateTime::currentMSecsSinceEpoch() < m_settlingUntil)
        keepInsideScreenLater();
}

void WindowHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(0, 0, width(), height());
    if (isVisible())
        keepInsideScreenLater();
}

void WindowHost::closeEvent(QCloseEvent* event)
{
    if (m_hidesOnClose) {
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}

void WindowHost::mousePressEvent(QMouseEvent* event)
{
    if (m_movable && event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void WindowHost::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        m_dragging = false;
    QWidget::mouseMoveEvent(event);
}
