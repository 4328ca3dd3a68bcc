#pragma once

#include <QString>

// Who owns one of the program's state files: the process that holds an
// exclusive lock (flock) on "<file>.lock" beside it. The lock goes with its
// process however that ends, so a state file whose lock can be taken was
// left by an owner that is gone, and a file whose lock is held belongs to a
// running copy and is left alone. The lock file is made owner-only; one
// that is not a plain file of this user is never used.
class StateFileLock {
public:
    explicit StateFileLock(QString statePath);
    ~StateFileLock();
    StateFileLock(const StateFileLock&) = delete;
    StateFileLock& operator=(const StateFileLock&) = delete;

    const QString& statePath() const { return m_statePath; }
    // "<statePath>.lock"
    QString lockPath() const;

    // Takes the lock without waiting; true when this object holds it now
    // (also when it held it already), false when another holder has it or
    // the lock file cannot be used (refusal() tells which).
    bool tryLock();
    // Lets go of the lock, unless it is kept until the process ends.
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // From now on the lock is held until the process ends: unlock() and the
    // destructor leave it, and the kernel lets go of it at the exit.
    void keepUntilExit() { m_keptUntilExit = true; }

    // Why the last tryLock() failed.
    enum class Refusal {
        none,
        // Another process (or another object here) holds the lock.
        held,
        // The lock file could not be made or opened, or is not a plain file
        // of this user.
        unusable,
    };
    Refusal refusal() const { return m_refusal; }
    // What the refusal was, for the log: "held by another process", or the
    // lock file's path and what failed ("Read-only file system", ...).
    QString refusalText() const;

    // Whether another holder has the lock now (a lock file that cannot be
    // used counts as held); false while this object holds it.
    bool isHeldElsewhere();

private:
    QString m_statePath;
    int m_fd = -1;
    bool m_keptUntilExit = false;
    Refusal m_refusal = Refusal::none;
    // The path and the error of an unusable lock file.
    QString m_problem;
};
