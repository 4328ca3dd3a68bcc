#include "platform/core/StateFileLock.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opens the lock file, making it (and its folder) owner-only when missing;
// -1 when it is not a plain file of this user.
int openLockFile(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Log::line(QStringLiteral("state lock: cannot open ") + path);
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        Log::line(QStringLiteral("state lock: not a file of this user: ") + path);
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

bool StateFileLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    if (m_statePath.isEmpty())
        return false;
    const int fd = openLockFile(lockPath());
    if (fd < 0)
        return false;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void StateFileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Closing the only descriptor of the open file lets go of its lock.
    ::close(m_fd);
    m_fd = -1;
}

bool StateFileLock::isHeldElsewhere()
{
    if (m_fd >= 0)
        return false;
    if (!tryLock())
        return true;
    unlock();
    return false;
}
