/*
 * Time moves only through advance(), which fires timers in order of their due times; fireNext()
 * fires one and leaves the clock as it is. Stopped and finished timers are marked inactive and
 * then passed over.
 */
#include "support/ManualClock.h"

#include <algorithm>

ManualClock::Handle ManualClock::start(int intervalMs, bool repeats, std::function<void()> fire)
{
    auto timer = std::make_shared<Timer>();
    timer->intervalMs = intervalMs;
    timer->repeats = repeats;
    timer->due = m_now + intervalMs;
    timer->fire = std::move(fire);
    m_timers.append(timer);
    return timer;
}

void ManualClock::stop(const Handle& timer)
{
    if (timer)
        timer->active = false;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    for (;;) {
        Handle due;
        // Searched anew each round, since a callback may start or stop timers. On equal due times
        // the one started first wins.
        for (const Handle& t : m_timers)
            if (t->active && t->due <= target && (!due || t->due < due->due))
                due = t;
        if (!due)
            break;
        // The callback sees its own due time as now. Advancing from 0 to 100, a timer due at 30
        // that starts one of 50 ms has that one fire at 80.
        m_now = due->due;
        // At least 1 ms, or a repeating timer with interval 0 would stay due and the loop would
        // not end.
        if (due->repeats)
            due->due += std::max(due->intervalMs, 1);
        else
            due->active = false;
        // The timer's owner may stop or delete it from within.
        const std::function<void()> fire = due->fire;
        if (fire)
            fire();
    }
    m_now = target;
}

bool ManualClock::fireNext()
{
    // Takes the first active timer in starting order, whatever its due time.
    for (const Handle& t : m_timers) {
        if (!t->active)
            continue;
        if (t->repeats)
            t->due = m_now + t->intervalMs;
        else
            t->active = false;
        const std::function<void()> fire = t->fire;
        if (fire)
            fire();
        return true;
    }
    return false;
}

int ManualClock::pending() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](const Handle& t) { return t->active; }));
}
