#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The program's own files on disk: written whole and renamed into place,
// readable by the owner only, in a folder only the owner may enter; a file
// that does not read is kept, never written over. `owner` names the store
// in the console lines.
namespace StoredFile {
// Writes the bytes to the path, making its folder when missing; false (with
// a console line) when the folder or the file could not be written.
bool write(const QString& path, const QByteArray& bytes, const QString& owner);
// Renames a file that does not read to "<name>.damaged-<yyyyMMdd-HHmmss>"
// (with "-2", "-3", ... while that name is taken); the new name, or none
// when it could not be renamed (it is then left as it is).
std::optional<QString> keepAside(const QString& path, const QString& owner);
}
