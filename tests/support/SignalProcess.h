#pragma once

#include <QProcess>
#include <signal.h>

// Sends a signal to a started child process; false, and nothing sent, when
// it is not running (its process id is then 0, and kill(0, ...) would
// signal the test's whole process group).
inline bool signalProcess(const QProcess& process, int signal)
{
    const qint64 pid = process.processId();
    return pid > 0 && ::kill(pid_t(pid), signal) == 0;
}
