/*
 * Supplies the clock for status polling: the factory's if it returns one, else a repeating QTimer.
 */
#include "document/DocumentPollClock.h"

#include <QTimer>

namespace {
class QtPollClock : public DocumentPollClock {
public:
    void start(int intervalMs, Tick tick) override
    {
        m_timer.stop();
        // Drops the earlier connection, since otherwise a restart would run the old tick as well
        // as the new one.
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, [tick] {
            if (tick)
                tick();
        });
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};
}

std::unique_ptr<DocumentPollClock> DocumentPollClock::make(const Factory& factory)
{
    if (factory)
        if (std::unique_ptr<DocumentPollClock> clock = factory())
            return clock;
    return std::make_unique<QtPollClock>();
}
