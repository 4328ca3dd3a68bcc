/*
 * Opens a path without blocking, then runs fstat on the descriptor itself, so the file that was
 * checked is the one handed back even if the name changes meanwhile. The QFile overload derives
 * the access flags from the Qt mode, goes through the descriptor version and passes the descriptor
 * on. Failures are described in a Problem, and the descriptor version also leaves errno set.
 */
#include "platform/core/RegularFile.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

QString Problem::text() const
{
    if (notRegular)
        return QStringLiteral("not a plain file");
    if (error == ELOOP)
        return QStringLiteral("a link, not a plain file");
    return QString::fromLocal8Bit(std::strerror(error));
}

int open(const QString& path, int flags, Links links, Problem* problem, mode_t mode)
{
    Problem why;
    const int extra = O_CLOEXEC | O_NONBLOCK | (links == Links::refuse ? O_NOFOLLOW : 0);
    int fd = ::open(QFile::encodeName(path).constData(), flags | extra, mode);
    if (fd < 0) {
        why.error = errno;
        // A pipe opened to write without a reader, or a device without its
        // hardware: not a file either.
        why.notRegular = why.error == ENXIO || why.error == ENODEV || why.error == EISDIR;
    } else {
        struct stat info = {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            why.notRegular = true;
            ::close(fd);
            fd = -1;
        } else {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    }
    if (problem)
        *problem = why;
    // Set last, because close() and the other calls above may have changed errno.
    if (fd < 0)
        errno = why.notRegular ? EINVAL : why.error;
    return fd;
}

bool open(QFile& file, const QString& path, QIODevice::OpenMode mode, Links links, Problem* problem)
{
    // No O_CREAT is added, so a missing file fails even in a write mode.
    int flags = O_RDONLY;
    if (mode.testFlag(QIODevice::ReadOnly) && mode.testFlag(QIODevice::WriteOnly))
        flags = O_RDWR;
    else if (mode.testFlag(QIODevice::WriteOnly))
        flags = O_WRONLY;
    const int fd = open(path, flags, links, problem);
    if (fd < 0)
        return false;
    // The QFile closes the descriptor only once it has taken it; until then it must be closed
    // here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (problem)
            *problem = Problem { EIO, false };
        return false;
    }
    return true;
}

}
