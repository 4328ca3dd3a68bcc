#pragma once

#include <QList>
#include <QString>
#include <sys/types.h>

// The program itself started signed in (no server needed: the stored user
// stays signed in when the server cannot be reached), with its text
// recogniser warming up, and ended by SIGTERM a moment into the warm-up.
struct WarmUpQuit {
    bool sawWarmUp = false;
    bool ended = false;
    qint64 endMs = -1; // SIGTERM to the process's end
    int exitCode = -1; // -1: it crashed or was killed
    QList<pid_t> idle; // threads seen on the idle policy before the signal
    QString output;

    // Starts `program` in private folders, waits for its warm-up thread,
    // sends SIGTERM delayMs later and times the end (30 s at most).
    static WarmUpQuit run(const QString& program, int delayMs);
    // Whether a thread of the process is the recogniser's warm-up.
    static bool warmingUp(qint64 pid);
};
