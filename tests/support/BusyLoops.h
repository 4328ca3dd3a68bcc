#pragma once

#include <QList>
#include <sys/types.h>

// Processes that keep every core of the machine busy, as a game does, for
// the life of the object: one busy loop per core, at the user's own
// priority. They end with the object, and with the test process if it dies
// first.
class BusyLoops {
public:
    // One per core unless a count is given.
    explicit BusyLoops(int count = 0);
    ~BusyLoops();
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

    int count() const { return int(m_children.size()); }
    // The threads of a process (its task ids) that run on the idle
    // scheduling policy.
    static QList<pid_t> idleThreads(pid_t process);

private:
    QList<pid_t> m_children;
};
