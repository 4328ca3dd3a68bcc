/*
 * Watches a widget through an event filter and turns its events into entered and exited reports.
 * The tracker is a named child of the widget, which is how existing finds it again and why it dies
 * with it. Every report passes through report, which records the state before calling the
 * observer.
 */
#include "kit/MouseTracker.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

static const char* const kTrackerName = "px_mouse_tracker";

MouseTracker::MouseTracker(QWidget* view)
    : QObject(view)
    , m_view(view)
{
    setObjectName(QString::fromLatin1(kTrackerName));
    view->setAttribute(Qt::WA_Hover);
    view->installEventFilter(this);
}

MouseTracker* MouseTracker::existing(const QWidget* view)
{
    if (!view)
        return nullptr;
    // Direct children only, or a tracker belonging to a nested widget could be returned.
    return view->findChild<MouseTracker*>(QString::fromLatin1(kTrackerName), Qt::FindDirectChildrenOnly);
}

MouseTracker* MouseTracker::of(QWidget* view)
{
    if (!view)
        return nullptr;
    if (MouseTracker* tracker = existing(view))
        return tracker;
    return new MouseTracker(view);
}

void MouseTracker::track(MouseTrackOptions option, Observer observer)
{
    m_option = option;
    m_observer = std::move(observer);
    // On a hidden widget the first report waits for the Show event.
    if (m_view && m_view->isVisible())
        installTrackingArea();
}

void MouseTracker::installTrackingArea()
{
    if (!m_view || !m_view->isVisible())
        return;
    // Showing or resizing can put the widget under a resting pointer, so the cursor position is
    // checked directly.
    const QPoint local = m_view->mapFromGlobal(QCursor::pos());
    report(m_view->rect().contains(local) ? MouseMoveEvent::entered : MouseMoveEvent::exited);
}

void MouseTracker::report(MouseMoveEvent event)
{
    m_event = event;
    if (m_observer) {
        // Calls a copy, so an observer that replaces itself through track() is not destroyed while
        // it runs.
        Observer observer = m_observer;
        observer(event);
    }
}

bool MouseTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        report(MouseMoveEvent::entered);
        break;
    case QEvent::Leave:
        report(MouseMoveEvent::exited);
        break;
    case QEvent::Show:
    case QEvent::Resize:
        installTrackingArea();
        break;
    case QEvent::MouseButtonPress:
        // The pointer may still be inside, so a later resize can report entered again.
        if (m_option.testFlag(MouseTrackOption::exitOnMouseDown))
            report(MouseMoveEvent::exited);
        break;
    default:
        break;
    }
    return false;
}

void trackMouse(QWidget* view, MouseTrackOptions option, MouseTracker::Observer observer)
{
    if (MouseTracker* tracker = MouseTracker::of(view))
        tracker->track(option, std::move(observer));
}
