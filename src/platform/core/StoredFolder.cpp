/*
 * Writes and compares files in one folder through a descriptor held open for the object's
 * lifetime, so names are resolved in that folder even if its path is renamed meanwhile. write puts
 * the bytes in a temporary file and renames it over the target without syncing, so a run of writes
 * is durable only after sync. holds tells whether a file already has the given bytes. When the
 * constructor could not open the folder, m_dir stays -1 and these calls fail.
 */
#include "platform/core/StoredFolder.h"

#include "platform/core/Log.h"
#include "platform/core/OwnFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A slash or ".." would lead out of the folder, and a null character would cut the name short in
// the system call.
bool plainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
}

StoredFolder::StoredFolder(const QString& folder, const QString& owner)
    : m_folder(folder)
    , m_owner(owner)
{
    if (!OwnFolder::makeOwnerOnly(folder)) {
        Log::line(owner + QStringLiteral(": cannot create ") + folder);
        return;
    }
    m_dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dir < 0)
        Log::line(owner + QStringLiteral(": cannot open ") + folder + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::strerror(errno)));
}

StoredFolder::~StoredFolder()
{
    if (m_dir >= 0)
        ::close(m_dir);
}

bool StoredFolder::write(const QString& name, const QByteArray& bytes, StoredFile::Failure* failure)
{
    const auto fail = [&](int error) {
        Log::line(m_owner + QStringLiteral(": cannot write ") + m_folder + QLatin1Char('/') + name
            + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
        if (failure)
            *failure = StoredFile::Failure { error, m_folder + QLatin1Char('/') + name };
        return false;
    };
    if (m_dir < 0)
        return fail(ENOENT);
    if (!plainName(name))
        return fail(EINVAL);
    const QByteArray target = QFile::encodeName(name);
    // A name of this process that no other writer uses; one left by an
    // earlier process of the same number is passed over.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // For the name "a", process 412 and m_written at 6, the first try is ".a.tmp-412-7". After
        // a clash the next one is ".a.tmp-412-8-" and a random part.
        temporary = '.' + target + ".tmp-" + QByteArray::number(QCoreApplication::applicationPid()) + '-'
            + QByteArray::number(++m_written)
            + (attempt > 0 ? '-' + QByteArray::number(QRandomGenerator::global()->generate(), 36) : QByteArray());
        fd = ::openat(m_dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(errno);
    bool ok = StoredFile::writeAll(fd, bytes);
    // Kept at once, since the close below may change errno. A failed close counts only when the
    // writing succeeded, so the first error is the one reported.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(m_dir, temporary.constData(), m_dir, target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(m_dir, temporary.constData(), 0);
        return fail(error);
    }
    return true;
}

bool StoredFolder::holds(const QString& name, const QByteArray& bytes)
{
    if (m_dir < 0 || !plainName(name))
        return false;
    const int fd = ::openat(m_dir, QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    // A different size settles the answer without reading any content.
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == bytes.size();
    if (same) {
        // One byte more than expected is asked for: a file that grew since
        // the size was read does not pass.
        m_buffer.resize(bytes.size() + 1);
        qsizetype got = 0;
        // For 5 expected bytes the buffer has 6: an unchanged file gives 5 and then 0, which ends
        // the loop with same still true. A file that grew fills all 6 and fails the length test
        // below.
        while (got < m_buffer.size()) {
            const ssize_t n = ::read(fd, m_buffer.data() + got, size_t(m_buffer.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                same = n == 0;
                break;
            }
            got += n;
        }
        // The lengths are compared first, so memcmp never reads past the end of bytes.
        same = same && got == bytes.size() && std::memcmp(m_buffer.constData(), bytes.constData(), size_t(got)) == 0;
    }
    ::close(fd);
    return same;
}

bool StoredFolder::sync(StoredFile::Failure* failure)
{
    if (m_dir < 0) {
        if (failure)
            *failure = StoredFile::Failure { ENOENT, m_folder };
        return false;
    }
    // This goes by the folder's path and opens it anew, not through m_dir.
    return StoredFile::syncFolder(m_folder, failure);
}
