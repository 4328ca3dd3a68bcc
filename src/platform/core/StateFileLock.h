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
    // the lock file cannot be used.
    bool tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

    // Whether another holder has the lock now (a lock file that cannot be
    // used counts as held); false while this object holds it.
    bool isHeldElsewhere();

private:
    QString m_statePath;
    int m_fd = -1;
};
