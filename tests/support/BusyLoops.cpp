/*
 * Loads the machine with forked children that spin until the destructor kills and reaps them. A
 * separate static helper reads /proc to list the threads of a process that run under the idle
 * policy.
 */
#include "support/BusyLoops.h"

#include <QDir>
#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

BusyLoops::BusyLoops(int count)
{
    // hardware_concurrency() may return 0 when the number is unknown; one loop is started then.
    const int n = count > 0 ? count : int(std::max(1u, std::thread::hardware_concurrency()));
    // Taken before the fork, so that a child can tell whether it still has the same parent.
    const pid_t parent = getpid();
    for (int i = 0; i < n; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // Only async-signal-safe calls from here: the parent has threads.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The parent may have died between fork() and prctl(), in which case no death signal
            // would ever come; the changed parent id shows it.
            if (getppid() != parent)
                _exit(0);
            // Volatile makes each read and write a real one, so the compiler cannot drop the loop.
            volatile unsigned long spin = 0;
            for (;;) {
                const unsigned long next = spin + 1;
                spin = next;
            }
        }
        // A failed fork returns -1 and is skipped, so count() can be lower than the number asked
        // for.
        if (child > 0)
            m_children.append(child);
    }
}

BusyLoops::~BusyLoops()
{
    // All are signalled before any is waited for, so they stop together; waitpid() then leaves no
    // zombies.
    for (pid_t child : std::as_const(m_children))
        kill(child, SIGKILL);
    for (pid_t child : std::as_const(m_children))
        waitpid(child, nullptr, 0);
}

QList<pid_t> BusyLoops::idleThreads(pid_t process)
{
    QList<pid_t> idle;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(process);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Gives -1 when the thread has ended since the folder was listed. The reset-on-fork flag
        // may be set in the policy, so it is masked out before comparing.
        const int policy = sched_getscheduler(pid_t(task.toInt()));
        if (policy >= 0 && (policy & ~SCHED_RESET_ON_FORK) == SCHED_IDLE)
            idle.append(pid_t(task.toInt()));
    }
    return idle;
}
