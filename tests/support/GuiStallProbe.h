#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

// How long the GUI thread went without running its events: a timer every
// 10 ms, and the longest gap between two of its ticks beyond that.
class GuiStallProbe : public QObject {
public:
    GuiStallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.restart() - 10);
            ++m_ticks;
        });
        m_since.start();
        m_timer.start();
    }

    // The longest stall so far, in milliseconds.
    qint64 longestMs() const { return std::max(m_longest, m_since.elapsed() - 10); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_ticks = 0;
};
