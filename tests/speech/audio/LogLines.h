/*
 * Collects log output in a list by holding Log's capture hook from construction to destruction,
 * with a mutex so that tests can read while other threads write.
 */
#pragma once

#include "platform/core/Log.h"

#include <QMutex>
#include <QStringList>

// Collects the log lines written while it lives (from any thread).
class LogLines {
public:
    LogLines()
    {
        Log::setCapture([this](const QString& line) {
            QMutexLocker locker(&m_mutex);
            m_lines.append(line);
        });
    }
    ~LogLines() { Log::setCapture(nullptr); }
    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    // Matches whole lines only; part of a line counts as 0.
    int count(const QString& line) const { return int(lines().count(line)); }
    bool contains(const QString& line) const { return lines().contains(line); }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};
