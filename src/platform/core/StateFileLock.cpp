/*
 * Ownership of a state file is an exclusive flock on a file beside it, and the open descriptor in
 * m_fd stands for it: 0 or more means held, -1 means not. tryLock opens and checks the lock file,
 * asks for the lock without waiting and leaves the cause of a failure for refusalText. unlock
 * leaves the lock file on disk, so later holders lock the same file.
 */
#include "platform/core/StateFileLock.h"

#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Opens the lock file, making it (and its folder) owner-only when missing;
// -1 with what failed in `problem` when it cannot be opened or is not a
// plain file of this user.
int openLockFile(const QString& path, QString* problem)
{
    const QString folder = QFileInfo(path).absolutePath();
    OwnFolder::make(folder);
    // O_NOFOLLOW makes the open fail on a link. O_CLOEXEC keeps a program started later from
    // inheriting the descriptor, which would hold the lock past this process's end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *problem = QStringLiteral("cannot open %1: %2").arg(path, errorText(errno));
        return -1;
    }
    // The checks look at the open descriptor, not at the path, so the file checked is the very one
    // that gets locked.
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *problem = QStringLiteral("not a plain file: ") + path;
        ::close(fd);
        return -1;
    }
    if (info.st_uid != ::geteuid()) {
        *problem = QStringLiteral("a file of another user (uid %1): %2").arg(info.st_uid).arg(path);
        ::close(fd);
        return -1;
    }
    return fd;
}
}

StateFileLock::StateFileLock(QString statePath)
    : m_statePath(std::move(statePath))
{
}

StateFileLock::~StateFileLock()
{
    unlock();
}

QString StateFileLock::lockPath() const
{
    return m_statePath + QStringLiteral(".lock");
}

QString StateFileLock::refusalText() const
{
    switch (m_refusal) {
    case Refusal::none:
        return {};
    case Refusal::held:
        return QStringLiteral("held by another process: ") + lockPath();
    case Refusal::unusable:
        return m_problem;
    }
    return {};
}

bool StateFileLock::tryLock()
{
    // A second open of the file would count as another holder, and our own lock would refuse it.
    if (m_fd >= 0)
        return true;
    m_refusal = Refusal::unusable;
    m_problem.clear();
    if (m_statePath.isEmpty()) {
        m_problem = QStringLiteral("no state file");
        return false;
    }
    const int fd = openLockFile(lockPath(), &m_problem);
    if (fd < 0) {
        Log::line(QStringLiteral("state lock: ") + m_problem);
        return false;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before the close, which may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            m_refusal = Refusal::held;
        } else {
            m_problem = QStringLiteral("cannot lock %1: %2").arg(lockPath(), errorText(error));
            Log::line(QStringLiteral("state lock: ") + m_problem);
        }
        return false;
    }
    m_fd = fd;
    m_refusal = Refusal::none;
    return true;
}

void StateFileLock::unlock()
{
    if (m_fd < 0 || m_keptUntilExit)
        return;
    // Closing the only descriptor of the open file lets go of its lock.
    ::close(m_fd);
    m_fd = -1;
}

bool StateFileLock::isHeldElsewhere()
{
    if (m_fd >= 0)
        return false;
    // This probe really takes the lock for a moment, and a tryLock elsewhere in that moment is
    // refused. It also replaces the last refusal.
    if (!tryLock())
        return true;
    unlock();
    return false;
}
