#pragma once

#include <QString>
#include <optional>

// A stored file that does not read is kept, never written over: it is
// renamed to "<name>.damaged-<yyyyMMdd-HHmmss>" (with "-2", "-3", ... while
// that name is taken).
namespace DamagedFile {
// The new name, or none when the file could not be renamed (it is then left
// as it is). `owner` names the store in the console line.
std::optional<QString> keepAside(const QString& path, const QString& owner);
}
