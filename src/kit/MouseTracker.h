#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

enum class MouseMoveEvent { exited = 0, entered = 1 };

enum class MouseTrackOption { exitOnMouseDown = 1 };
Q_DECLARE_FLAGS(MouseTrackOptions, MouseTrackOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(MouseTrackOptions)

// Hover tracking for any widget: the widget's one tracker reports the
// pointer entering and leaving it to one observer. Each time tracking is
// (re)installed (the widget is shown or resized, or an observer is set on a
// visible widget) the present inside or outside state is reported at once.
// A mouse press is passed on to the widget as usual; with exitOnMouseDown it
// is also reported as exited.
class MouseTracker : public QObject {
    Q_OBJECT
public:
    using Observer = std::function<void(MouseMoveEvent)>;

    // The widget's tracker, made on first request.
    static MouseTracker* of(QWidget* view);
    // The tracker if the widget has one.
    static MouseTracker* existing(const QWidget* view);

    // Stores the options and the observer, replacing any earlier observer.
    void track(MouseTrackOptions option, Observer observer);
    void installTrackingArea();

    MouseMoveEvent event() const { return m_event; }
    MouseTrackOptions option() const { return m_option; }
    QWidget* view() const { return m_view.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MouseTracker(QWidget* view);
    void report(MouseMoveEvent event);

    QPointer<QWidget> m_view;
    Observer m_observer;
    MouseTrackOptions m_option;
    MouseMoveEvent m_event = MouseMoveEvent::exited;
};

// Convenience on any widget: its tracker, then track().
void trackMouse(QWidget* view, MouseTrackOptions option, MouseTracker::Observer observer);
