/*
 * Replaces files by way of a temporary file that is renamed over the target, so a reader sees
 * either the old bytes or the new ones. write and replace differ in folder handling and
 * permissions and both end in writeWhole, which passes a failed step's errno on through Failure.
 * With Sync::later nothing is synced at the write, so the data is durable only after a syncFolder.
 * read and keepAside serve the way back: a file whose content turns out bad is moved away before a
 * new one takes its name.
 */
#include "platform/core/StoredFile.h"

#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"
#include "platform/core/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoredFile {

namespace {
    void fail(Failure* failure, int error, const QString& path)
    {
        if (failure)
            *failure = Failure { error, path };
    }

    // Closes a descriptor once.
    struct Descriptor {
        int fd = -1;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
        // Hands the descriptor over and forgets it, so the destructor does not close it again; by
        // then its number may belong to another file.
        int release()
        {
            const int out = fd;
            fd = -1;
            return out;
        }
    };

    bool syncDirectory(const QByteArray& folder)
    {
        Descriptor dir { ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
        if (dir.fd < 0)
            return false;
        // Some file systems cannot sync a folder; the rename is then as
        // durable as they make it.
        return ::fsync(dir.fd) == 0 || errno == EINVAL;
    }

    // The temporary file beside the target, opened for writing with `mode`
    // (less the umask); -1 with errno set when none could be made.
    int openTemporary(const QString& path, mode_t mode, QByteArray& tmpName)
    {
        // The temporary file has to be in the target's own folder, because a rename cannot cross
        // file systems.
        const QString folder = QFileInfo(path).absolutePath();
        const QString base = QFileInfo(path).fileName();
        for (int attempt = 0; attempt < 100; ++attempt) {
            tmpName = QFile::encodeName(folder + QStringLiteral("/.") + base + QStringLiteral(".tmp-")
                + QString::number(QRandomGenerator::global()->generate64(), 36));
            // O_EXCL makes the open fail on a name that exists, a link included, so no other file
            // is ever overwritten. Only that clash is worth another random name; other errors
            // would come back each time.
            const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    // The atomic write itself: temporary file, every byte, sync, close,
    // rename. The temporary file never outlives a failure.
    bool writeWhole(
        const QString& path, const QByteArray& bytes, mode_t mode, bool keepMode, Sync sync, Failure* failure)
    {
        const QByteArray target = QFile::encodeName(path);
        QByteArray tmpName;
        Descriptor file { openTemporary(path, mode, tmpName) };
        if (file.fd < 0) {
            fail(failure, errno, path);
            return false;
        }
        struct stat old { };
        bool ok = true;
        // The mode given to open is cut by the umask, but fchmod is not, so the replaced file's
        // exact permissions carry over. It comes before the first byte is written.
        if (keepMode && ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(file.fd, old.st_mode & 07777);
        if (!writeAll(file.fd, bytes))
            ok = false;
        else if (sync == Sync::now && ::fdatasync(file.fd) != 0 && errno != EINVAL)
            ok = false;
        // Some file systems report a failed write only at the close, so its result counts too.
        // After a failed step the descriptor stays open, and the destructor closes it.
        if (ok) {
            ok = ::close(file.release()) == 0;
        }
        if (ok && ::rename(tmpName.constData(), target.constData()) != 0)
            ok = false;
        if (!ok) {
            // Each step runs only if the ones before it succeeded, so errno still belongs to the
            // step that failed. It is saved before unlink can change it.
            const int error = errno;
            ::unlink(tmpName.constData());
            fail(failure, error, path);
            return false;
        }
        // The new file is already in place, so a folder that does not sync does not turn the write
        // into a failure.
        if (sync == Sync::now)
            syncDirectory(QFile::encodeName(QFileInfo(path).absolutePath()));
        return true;
    }
}

bool write(const QString& path, const QByteArray& bytes, const QString& owner, Sync sync, Failure* failure)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!OwnFolder::makeOwnerOnly(folder)) {
        const int error = QFileInfo::exists(folder) ? ENOTDIR : (errno ? errno : EACCES);
        Log::line(owner + QStringLiteral(": cannot create ") + folder);
        fail(failure, error, path);
        return false;
    }
    // A local Failure gives the log line its errno even when the caller passed none.
    Failure failed;
    if (!writeWhole(path, bytes, S_IRUSR | S_IWUSR, false, sync, &failed)) {
        Log::line(owner + QStringLiteral(": cannot write ") + path + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(failed.error)));
        fail(failure, failed.error, path);
        return false;
    }
    return true;
}

bool replace(const QString& path, const QByteArray& bytes, Access access, Failure* failure)
{
    if (path.isEmpty()) {
        fail(failure, ENOENT, path);
        return false;
    }
    if (access == Access::ownerOnly)
        return writeWhole(path, bytes, S_IRUSR | S_IWUSR, false, Sync::now, failure);
    // With a umask of 022 a new file gets 0644 (0666 less 022), while one that replaces a 0640
    // file gets 0640.
    return writeWhole(path, bytes, 0666, true, Sync::now, failure);
}

bool syncFolder(const QString& folder, Failure* failure)
{
    const QByteArray name = QFile::encodeName(folder);
    Descriptor dir { ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    // syncfs covers the data of files whose own sync was put off. Here a failure is reported,
    // since those earlier writes returned true without any sync.
    if (dir.fd < 0 || ::syncfs(dir.fd) != 0 || (::fsync(dir.fd) != 0 && errno != EINVAL)) {
        fail(failure, errno, folder);
        return false;
    }
    return true;
}

std::optional<QByteArray> read(const QString& path)
{
    QFile in;
    if (!RegularFile::open(in, path, QIODevice::ReadOnly, RegularFile::Links::follow))
        return std::nullopt;
    // An empty file and a failed read can both give no bytes; the error state tells them apart, so
    // an empty file comes back as an empty array.
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> keepAside(const QString& path, const QString& owner)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    // The first try has no number and the next ends in "-2", up to "-100". QFile::rename does not
    // overwrite, so a target that appears after the check is kept. A failed rename ends the loop,
    // as another name would hardly help.
    for (int n = 1; n <= 100; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(path, target)) {
            Log::line(owner + QStringLiteral(": ") + path + QStringLiteral(" does not read; kept as ") + target);
            return target;
        }
        break;
    }
    Log::line(
        owner + QStringLiteral(": ") + path + QStringLiteral(" does not read and cannot be moved; left as it is"));
    return std::nullopt;
}

QString reasonText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间已满");
    case EROFS:
        return QStringLiteral("磁盘只读");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked: of 10 bytes with 4 taken, the next round starts
        // at offset 4 with 6 left.
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing sets no errno, yet callers read it after false, so it gets one here.
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

}
