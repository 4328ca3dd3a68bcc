/*
 * Creates folders with owner-only access, in three steps that build on each other: make creates
 * what is missing, makeOwnerOnly also resets the folder's own mode, and makeTreeOwnerOnly goes on
 * to the folders below.
 */
#include "platform/core/OwnFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace OwnFolder {

bool make(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // From the top down, so that each folder made gets the mode asked for
    // and not what a parent made by another call would get.
    QStringList missing;
    // Climbs to the nearest existing ancestor. With only "/a" present, "/a/b/c" gives "/a/b", then
    // "/a/b/c", so each parent exists before its child.
    for (QString at = absolute; !QFileInfo::exists(at) && at != QStringLiteral("/"); at = QFileInfo(at).absolutePath())
        missing.prepend(at);
    for (const QString& folder : missing) {
        // Another process may have made the folder meanwhile; the final isDir check decides
        // whether it really is one.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(absolute).isDir();
}

bool makeOwnerOnly(const QString& path)
{
    if (!make(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

bool makeTreeOwnerOnly(const QString& path)
{
    if (!makeOwnerOnly(path))
        return false;
    QDirIterator it(
        path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray folder = QFile::encodeName(it.next());
        struct stat info = {};
        // The mask includes the setuid, setgid and sticky bits, so 01700 is reset too.
        if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
            || (info.st_mode & 07777) == 0700)
            continue;
        ::chmod(folder.constData(), 0700);
    }
    return true;
}
}
