#include "platform/ui/StartupProbe.h"

#include "platform/core/ProcessMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {
// Watches the paints of every widget of the window: a window whose content
// is opaque and covers it gets no paint of its own, its content does.
class Probe : public QObject {
public:
    Probe(QWidget* window, const QElapsedTimer& sinceMain, int idleMs)
        : QObject(window)
        , m_window(window)
        , m_clock(sinceMain)
        , m_idleMs(idleMs)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_content >= 0 || m_marking || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != m_window)
            return false;
        // Content shows when the window paints with a visible child that
        // fills it (the content controller): with the first frame when it is
        // there then, else when it or a widget inside it paints.
        const bool first = m_firstFrame < 0;
        QWidget* content = first ? fullChild() : contentOf(widget);
        const bool hasContent = content && content->isVisible() && content->size() == m_window->size();
        if (!first && !hasContent)
            return false;
        // A frame is shown once its whole paint is done and handed to the
        // display: the time is taken by an event posted now, which runs when
        // the paint that this event starts has returned to the event loop.
        // It goes ahead of the events already posted (a zero timer, as
        // FirstFrame uses, would wait behind replies queued meanwhile and
        // count their handling as part of the frame).
        m_marking = true;
        m_markFirst = first;
        m_markContent = hasContent;
        QCoreApplication::postEvent(this, new QEvent(kPainted), Qt::HighEventPriority);
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != kPainted)
            return QObject::event(event);
        m_marking = false;
        const qint64 now = m_clock.elapsed();
        if (m_markFirst)
            m_firstFrame = now;
        if (m_markContent) {
            m_content = now;
            m_contentCpuMs = cpuMs();
            QElapsedTimer monotonic;
            monotonic.start();
            m_contentClockMs = monotonic.msecsSinceReference();
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(m_idleMs, this, [this] { report(); });
        }
        return true;
    }

private:
    QWidget* fullChild() const
    {
        for (QObject* child : m_window->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && w->isVisible() && w->size() == m_window->size())
                return w;
        }
        return nullptr;
    }

    static qint64 cpuMs()
    {
        timespec t {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    }

    // The direct child of the window that holds the widget.
    QWidget* contentOf(QWidget* widget) const
    {
        while (widget && widget->parentWidget() != m_window)
            widget = widget->parentWidget();
        return widget;
    }

    void report()
    {
        std::printf("startup first_frame_ms=%lld content_ms=%lld rss_kb=%ld cpu_ms=%lld content_clock_ms=%lld\n",
            static_cast<long long>(m_firstFrame), static_cast<long long>(m_content), ProcessMemory::residentKiB(),
            static_cast<long long>(m_contentCpuMs), static_cast<long long>(m_contentClockMs));
        std::fflush(stdout);
        // The memory map at that moment, for finding what holds the memory.
        const QString smaps = qEnvironmentVariable("PX_STARTUP_SMAPS");
        QFile map(QStringLiteral("/proc/self/smaps")), copy(smaps);
        if (!smaps.isEmpty() && map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(map.readAll());
        QCoreApplication::exit(0);
    }

    QWidget* m_window;
    QElapsedTimer m_clock;
    int m_idleMs;
    qint64 m_firstFrame = -1;
    qint64 m_content = -1;
    qint64 m_contentCpuMs = 0;
    qint64 m_contentClockMs = 0;
    bool m_marking = false; // a painted frame's time is being taken
    bool m_markFirst = false;
    bool m_markContent = false;
    static constexpr QEvent::Type kPainted = static_cast<QEvent::Type>(QEvent::User + 1);
};
}

namespace StartupProbe {

namespace {
    QElapsedTimer& traceClock()
    {
        static QElapsedTimer clock;
        return clock;
    }
}

void begin(const QElapsedTimer& sinceMain)
{
    if (qEnvironmentVariableIsSet("PX_STARTUP_TRACE"))
        traceClock() = sinceMain;
}

void mark(const char* what)
{
    if (traceClock().isValid())
        std::fprintf(stderr, "startup %lld %s\n", static_cast<long long>(traceClock().elapsed()), what);
}

bool requested()
{
    return qEnvironmentVariableIsSet("PX_STARTUP_REPORT");
}

void watch(QWidget* window, const QElapsedTimer& sinceMain, int idleMs)
{
    if (window)
        new Probe(window, sinceMain, idleMs);
}

}
