#include "platform/core/SharedLibraryTable.h"

#include "platform/core/Log.h"

#include <QLibrary>

namespace SharedLibraryTable {

bool resolve(const QString& fileName, int version, std::initializer_list<Entry> entries, QString* error)
{
    auto fail = [&](const QString& reason) {
        Log::line(reason);
        if (error)
            *error = reason;
        return false;
    };
    // Never unloaded: callers keep the library's functions and objects.
    auto* library = new QLibrary(fileName, version);
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        const QString reason = fileName + QStringLiteral(": cannot load the library: ") + library->errorString();
        delete library;
        return fail(reason);
    }
    for (const Entry& entry : entries) {
        const QFunctionPointer function = library->resolve(entry.name());
        if (!function)
            return fail(fileName + QStringLiteral(": the library has no ") + QString::fromLatin1(entry.name()));
        entry.assign(function);
    }
    return true;
}

}
