/*
 * Wraps a single-shot QTimer that starts on construction, so the creating thread needs a running
 * Qt event loop for it to fire.
 */
#include "speech/cloud/AzRefreshTimer.h"

#include <QTimer>

namespace {
class EventLoopTimer : public AzRefreshTimer {
public:
    EventLoopTimer(int intervalMs, std::function<void()> fire)
        : m_interval(intervalMs)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(intervalMs);
        // The timer is a member, so destroying the object also cancels a pending shot, and fire is
        // not called afterwards.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [fire = std::move(fire)] { fire(); });
        m_timer.start();
    }
    void invalidate() override { m_timer.stop(); }
    bool isValid() const override { return m_timer.isActive(); }
    int intervalMs() const override { return m_interval; }

private:
    QTimer m_timer;
    int m_interval;
};
}

AzRefreshTimer::Factory AzRefreshTimer::eventLoopFactory()
{
    return [](int intervalMs, std::function<void()> fire) -> std::unique_ptr<AzRefreshTimer> {
        return std::make_unique<EventLoopTimer>(intervalMs, std::move(fire));
    };
}
