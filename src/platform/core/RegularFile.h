#pragma once

#include <QIODevice>
#include <QString>
#include <cerrno>
#include <sys/types.h>

class QFile;

// Opens only regular files, and never waits to do so: a named pipe, a
// socket or a device at the name is refused at once (an open of a pipe
// would wait for its other end forever), as is a folder. The files the
// program keeps for itself, which it never makes as links, are opened with
// links refused too.
namespace RegularFile {
enum class Links { follow, refuse };

// Why a file could not be opened.
struct Problem {
    int error = 0; // errno of the open; 0 when something else than a file stands at the name
    bool notRegular = false;
    // Whether nothing stands at the name.
    bool missing() const { return !notRegular && error == ENOENT; }
    // The reason in the log's words.
    QString text() const;
};

// The descriptor of the file opened with the flags of open(2) (O_RDONLY,
// O_WRONLY | O_CREAT ..., made with `mode`), close-on-exec and blocking as
// usual once open; -1 with `problem` filled when it cannot be opened or is
// not a regular file.
int open(const QString& path, int flags, Links links, Problem* problem = nullptr, mode_t mode = 0600);
// The same for a QFile, which then owns the descriptor; false when it
// cannot be opened.
bool open(QFile& file, const QString& path, QIODevice::OpenMode mode, Links links, Problem* problem = nullptr);
}
