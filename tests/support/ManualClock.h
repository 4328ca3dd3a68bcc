#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>
#include <memory>

// Timers that fire only when the test says so: when it moves the clock on
// (advance) or fires the next pending timer at once (fireNext). The
// factories hand out the program's timer interfaces over this clock: a
// repeating one (start(intervalMs, tick), stop()) and a one-shot one
// (invalidate(), isValid(), intervalMs()).
class ManualClock {
public:
    struct Timer {
        int intervalMs = 0;
        bool repeats = false;
        bool active = true;
        qint64 due = 0;
        std::function<void()> fire;
    };
    using Handle = std::shared_ptr<Timer>;

    // Starts a timer whose first fire falls due one interval from now.
    Handle start(int intervalMs, bool repeats, std::function<void()> fire);
    static void stop(const Handle& timer);

    // Moves time on, firing every timer that falls due on the way in the
    // order they fall due; a repeating timer fires once per interval passed.
    void advance(qint64 ms);
    // Fires the first started timer that is still pending, whatever its
    // time; false when none is.
    bool fireNext();

    qint64 now() const { return m_now; }
    // Timers started so far, running or not.
    int started() const { return int(m_timers.size()); }
    // Timers neither stopped, fired once (one-shot) nor gone with their owner.
    int pending() const;
    // The interval of the last timer started (0 when none was).
    int lastInterval() const { return m_timers.isEmpty() ? 0 : m_timers.last()->intervalMs; }

    template <class Interface> class Repeating;
    template <class Interface> class OneShot;

    // A factory of repeating timers of the given interface, as their owner
    // takes it.
    template <class Interface> std::function<std::unique_ptr<Interface>()> repeatingFactory()
    {
        return [this]() -> std::unique_ptr<Interface> { return std::make_unique<Repeating<Interface>>(this); };
    }
    // A factory of one-shot timers of the given interface: (intervalMs, fire).
    template <class Interface> std::function<std::unique_ptr<Interface>(int, std::function<void()>)> oneShotFactory()
    {
        return [this](int intervalMs, std::function<void()> fire) -> std::unique_ptr<Interface> {
            return std::make_unique<OneShot<Interface>>(start(intervalMs, false, std::move(fire)));
        };
    }

private:
    qint64 m_now = 0;
    QList<Handle> m_timers;
};

template <class Interface> class ManualClock::Repeating final : public Interface {
public:
    explicit Repeating(ManualClock* clock)
        : m_clock(clock)
    {
    }
    ~Repeating() override { ManualClock::stop(m_timer); }
    void start(int intervalMs, typename Interface::Tick tick) override
    {
        ManualClock::stop(m_timer);
        m_timer = m_clock->start(intervalMs, true, std::move(tick));
    }
    void stop() override { ManualClock::stop(m_timer); }

private:
    ManualClock* m_clock;
    Handle m_timer;
};

template <class Interface> class ManualClock::OneShot final : public Interface {
public:
    explicit OneShot(Handle timer)
        : m_timer(std::move(timer))
    {
    }
    ~OneShot() override { ManualClock::stop(m_timer); }
    void invalidate() override { ManualClock::stop(m_timer); }
    bool isValid() const override { return m_timer->active; }
    int intervalMs() const override { return m_timer->intervalMs; }

private:
    Handle m_timer;
};
