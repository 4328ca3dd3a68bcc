#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

// How long the GUI thread went without running its events: a timer every
// 10 ms, and the longest gap between two of its ticks beyond that.
//
// On a machine whose cores are all busy a thread that works goes without
// its events too, for want of a core. So the probe also tells how long the
// thread went without them while it was not runnable: asleep in the kernel
// with its timer overdue, as in a wait for a lock, for a thread's end or
// for a server's answer, never in its own event loop (which does not sleep
// past a timer that is due). A watcher thread reads the GUI thread's state
// every 2 ms.
class GuiStallProbe : public QObject {
public:
    GuiStallProbe()
        : m_guiThread(::gettid())
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.restart() - kIntervalMs);
            m_lastTick = nowMs();
            ++m_ticks;
        });
        m_since.start();
        m_lastTick = nowMs();
        m_timer.start();
        m_watcher = std::thread([this] { watch(); });
    }
    ~GuiStallProbe() override
    {
        m_watching = false;
        m_watcher.join();
    }
    GuiStallProbe(const GuiStallProbe&) = delete;
    GuiStallProbe& operator=(const GuiStallProbe&) = delete;

    // The longest stall so far, in milliseconds.
    qint64 longestMs() const { return std::max(m_longest, m_since.elapsed() - kIntervalMs); }
    int ticks() const { return m_ticks; }
    // The longest time the thread went without its events while it waited
    // (not runnable), in milliseconds.
    qint64 longestWaitMs() const { return m_longestWait.load(); }

private:
    static constexpr int kIntervalMs = 10;
    // Overdue: a tick this much later than due.
    static constexpr qint64 kOverdueMs = 10;
    static constexpr int kSampleMs = 2;

    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Whether the thread sleeps in the kernel (its state in
    // /proc/self/task/<tid>/stat is S or D, after the name in brackets).
    bool guiThreadSleeps() const
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(m_guiThread));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size())
            return false;
        const char state = line.at(close + 2);
        return state == 'S' || state == 'D';
    }
    void watch()
    {
        // The time the thread slept in the stall under way: the gap since
        // the previous sample counts when that sample and this one both
        // find it asleep (a loop that polls a server with short sleeps
        // waits as much as one long wait; a gap in which this watcher
        // itself waited for a core says nothing of the thread).
        qint64 stallTick = -1;
        qint64 slept = 0;
        bool sleptAtSample = false;
        qint64 sampled = nowMs();
        while (m_watching.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
            const qint64 now = nowMs();
            const qint64 tick = m_lastTick.load();
            if (tick != stallTick) {
                stallTick = tick;
                slept = 0;
                sleptAtSample = false;
            }
            const bool sleeps = now - tick > kIntervalMs + kOverdueMs && guiThreadSleeps();
            if (sleeps && sleptAtSample) {
                slept += now - std::max(sampled, tick + kIntervalMs);
                m_longestWait = std::max(m_longestWait.load(), slept);
            }
            sleptAtSample = sleeps;
            sampled = now;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_ticks = 0;
    const pid_t m_guiThread;
    std::atomic<qint64> m_lastTick { 0 };
    std::atomic<qint64> m_longestWait { 0 };
    std::atomic<bool> m_watching { true };
    std::thread m_watcher;
};
