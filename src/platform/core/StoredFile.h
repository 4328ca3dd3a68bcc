#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files written whole or not at all: the bytes go to a temporary file in the
// target's folder, every write and the sync are checked, and only then is it
// renamed over the target; on any failure the temporary file is removed, the
// target is left as it was, and the caller learns why (errno).
//
// The program's own files (write) are readable by the owner only, in a
// folder only the owner may enter; a file that does not read is kept, never
// written over. `owner` names the store in the console lines.
namespace StoredFile {
// When the written data reaches the disk: before write returns, or at a
// later syncFolder (many files written in a row pay for one sync).
enum class Sync { now, later };

struct Failure {
    int error = 0; // errno of the step that failed
    QString path;
};

// Writes the bytes to the path, making its folder when missing; false (with
// a console line, and `failure` filled when given) when the folder or the
// file could not be written.
bool write(const QString& path, const QByteArray& bytes, const QString& owner, Sync sync = Sync::now,
    Failure* failure = nullptr);
// Who may read a file written at a place the user chose.
enum class Access {
    asReplaced, // the permissions of the file it replaces (of a new file when none)
    ownerOnly, // the owner alone
};
// The same for a file at a place the user chose: the folder is not made.
bool replace(
    const QString& path, const QByteArray& bytes, Access access = Access::asReplaced, Failure* failure = nullptr);
// Makes every file written with Sync::later in the folder's file system
// durable, and the folder's entries: one sync for all of them.
bool syncFolder(const QString& folder, Failure* failure = nullptr);
// The whole file, or none when it cannot be read.
std::optional<QByteArray> read(const QString& path);
// Renames a file that does not read to "<name>.damaged-<yyyyMMdd-HHmmss>"
// (with "-2", "-3", ... while that name is taken); the new name, or none
// when it could not be renamed (it is then left as it is).
std::optional<QString> keepAside(const QString& path, const QString& owner);
// Writes every byte to the descriptor, again after an interruption; false
// with errno set when a write fails (EIO when it writes nothing).
bool writeAll(int fd, const QByteArray& bytes);
// The reason of a failed write in the user's words ("磁盘空间已满", ...).
QString reasonText(int error);
}
