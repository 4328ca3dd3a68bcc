/*
 * Paints one screen's frozen picture and turns Qt's mouse events into calls on mouseDelegate.
 * Presses, double clicks and releases count for the left button only, and positions go out in
 * global coordinates. Without a picture the panel paints black; without a delegate it still
 * accepts the events but drops them.
 */
#include "screen/SnipWindow.h"

#include "screen/MouseEventProtocol.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>

SnipWindow::SnipWindow(const QRect& screenGeometry)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt clears nothing before a paint, so each path of paintEvent has to fill the whole event
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the highlight could not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screenGeometry);
}

void SnipWindow::prepare()
{
    if (isVisible())
        return;
    create();
    QBackingStore* store = backingStore();
    if (!store || store->size() == size())
        return;
    store->resize(size());
    const QRect whole(QPoint(0, 0), size());
    store->beginPaint(whole);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter painter(device);
        painter.fillRect(whole, Qt::black);
    }
    store->endPaint();
}

void SnipWindow::setBackgroundImage(const QImage& image, qreal dimming)
{
    m_background = image;
    m_dimming = dimming;
    update();
}

void SnipWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const QRect area = event->rect();
    const qreal ratio = m_background.devicePixelRatio();
    // The target is in logical units, the source in image pixels: at ratio 2 an area at (10, 20)
    // of 100x50 reads (20, 40) and 200x100.
    painter.drawImage(
        area, m_background, QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    if (m_dimming > 0)
        painter.fillRect(area, QColor(0, 0, 0, qRound(255 * m_dimming)));
}

void SnipWindow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (mouseDelegate && event->button() == Qt::LeftButton)
        mouseDelegate->onMouseDown({ event->globalPosition(), 1 });
}

void SnipWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // Qt sends this event in place of the second press, so the count is 2 here.
    if (mouseDelegate && event->button() == Qt::LeftButton)
        mouseDelegate->onMouseDown({ event->globalPosition(), 2 });
}

void SnipWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!mouseDelegate)
        return;
    if (event->buttons() & Qt::LeftButton)
        mouseDelegate->onMouseDragged({ event->globalPosition(), 1 });
    else
        mouseDelegate->onMouseMoved({ event->globalPosition(), 1 });
}

void SnipWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (mouseDelegate && event->button() == Qt::LeftButton)
        mouseDelegate->onMouseUp({ event->globalPosition(), 1 });
}

void SnipWindow::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

void SnipWindow::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}
