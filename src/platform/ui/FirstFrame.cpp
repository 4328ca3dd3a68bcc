/*
 * Runs a callback once, after a window's first paint or after a time limit, whichever comes first.
 * An application-wide event filter spots the paint and queues fire() on the event loop; the
 * fallback timer ends in the same fire(), which runs the callback and frees the watcher.
 */
#include "platform/ui/FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
// Deletes itself after running the function once.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* window, std::function<void()> fn, int fallbackMs)
        : m_window(window)
        , m_fn(std::move(fn))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window.data()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After the frame is flushed, not inside its painting.
            QTimer::singleShot(0, this, [this] { fire(); });
        }
        return false;
    }

private:
    void fire()
    {
        // Both timers can be due together: a paint at 2999 ms with a 3000 ms fallback queues a
        // second call before the deferred deletion.
        if (m_fired)
            return;
        m_fired = true;
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
        m_fn();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_fn;
    bool m_fired = false;
};
}

namespace FirstFrame {

void after(QWidget* window, std::function<void()> fn, int fallbackMs)
{
    if (!window || !QCoreApplication::instance()) {
        fn();
        return;
    }
    new FirstFrameWatch(window, std::move(fn), fallbackMs);
}

}
