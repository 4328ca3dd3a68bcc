/*
 * Accepts mouse events so that Qt does not pass them on to the parent widget, and logs the presses
 * and releases.
 */
#include "settings/SwallowingView.h"

#include "platform/core/Log.h"

#include <QMouseEvent>

SwallowingView::SwallowingView(QWidget* parent)
    : QWidget(parent)
{
}

void SwallowingView::bgTap()
{
    Log::line(QStringLiteral("111"));
}

void SwallowingView::mousePressEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("%1 mouseDown").arg(QString::fromLatin1(metaObject()->className())));
    event->accept();
}

void SwallowingView::mouseReleaseEvent(QMouseEvent* event)
{
    Log::line(QStringLiteral("%1 mouseUp").arg(QString::fromLatin1(metaObject()->className())));
    event->accept();
}

void SwallowingView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without this override Qt would hand a double click to mousePressEvent, which would log a
    // further press.
    event->accept();
}
