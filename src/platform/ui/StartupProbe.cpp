#include "platform/ui/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class Probe : public QObject {
public:
    Probe(QWidget* window, const QElapsedTimer& sinceMain, int idleMs)
        : QObject(window)
        , m_window(window)
        , m_clock(sinceMain)
        , m_idleMs(idleMs)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::Paint)
            return false;
        const qint64 now = m_clock.elapsed();
        if (m_firstFrame < 0)
            m_firstFrame = now;
        // Content shows when the window paints with a visible child that
        // fills it (the content controller).
        if (m_content < 0) {
            for (QObject* child : m_window->children()) {
                auto* w = qobject_cast<QWidget*>(child);
                if (w && w->isVisible() && w->size() == m_window->size()) {
                    m_content = now;
                    QTimer::singleShot(m_idleMs, this, [this] { report(); });
                    break;
                }
            }
        }
        return false;
    }

private:
    void report()
    {
        std::printf("startup first_frame_ms=%lld content_ms=%lld rss_kb=%ld\n", static_cast<long long>(m_firstFrame),
            static_cast<long long>(m_content), StartupProbe::residentKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QWidget* m_window;
    QElapsedTimer m_clock;
    int m_idleMs;
    qint64 m_firstFrame = -1;
    qint64 m_content = -1;
};
}

namespace StartupProbe {

bool requested()
{
    return qEnvironmentVariableIsSet("PX_STARTUP_REPORT");
}

void watch(QWidget* window, const QElapsedTimer& sinceMain, int idleMs)
{
    if (window)
        new Probe(window, sinceMain, idleMs);
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

}
