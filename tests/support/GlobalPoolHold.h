#pragma once

#include <QSemaphore>

// Jobs that hold every thread of Qt's global thread pool, as jobs that wait
// on a server or a disk would, from the object's making (once they all run)
// until its end, or for holdMs at most.
class GlobalPoolHold {
public:
    explicit GlobalPoolHold(int holdMs = 10000);
    ~GlobalPoolHold();
    GlobalPoolHold(const GlobalPoolHold&) = delete;
    GlobalPoolHold& operator=(const GlobalPoolHold&) = delete;

    int count() const { return m_count; }

private:
    const int m_count;
    QSemaphore m_started;
    QSemaphore m_release;
};
