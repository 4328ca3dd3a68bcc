/*
 * Loads one library and fills the caller's slots in order, stopping at the first missing name.
 * Slots before it stay filled, so a table is complete only when resolve() returns true.
 */
#include "platform/core/SharedLibraryTable.h"

#include "platform/core/Log.h"

#include <QLibrary>

namespace SharedLibraryTable {

bool resolve(const QString& fileName, int version, const std::vector<Entry>& entries, QString* error)
{
    auto fail = [&](const QString& reason) {
        Log::line(reason);
        if (error)
            *error = reason;
        return false;
    };
    // Never unloaded (destroying the QLibrary object does not unload the
    // library): callers keep the library's functions and objects.
    QLibrary library(fileName, version);
    // Binds the library's undefined symbols now, so an unmet one fails load() here rather than a
    // call later.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return fail(fileName + QStringLiteral(": cannot load the library: ") + library.errorString());
    for (const Entry& entry : entries) {
        const QFunctionPointer function = library.resolve(entry.name());
        if (!function)
            return fail(fileName + QStringLiteral(": the library has no ") + QString::fromLatin1(entry.name()));
        entry.assign(function);
    }
    return true;
}

}
