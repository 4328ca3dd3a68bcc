#include "platform/core/PulseSimpleLibrary.h"

SharedLibraryTable::Loaded<PulseSimpleLibrary> PulseSimpleLibrary::resolve(const QString& fileName, int version)
{
    SharedLibraryTable::Loaded<PulseSimpleLibrary> out;
    PulseSimpleLibrary& e = out.table;
    out.ok = SharedLibraryTable::resolve(fileName, version,
        {
            { "pa_simple_new", &e.simpleNew },
            { "pa_simple_write", &e.simpleWrite },
            { "pa_simple_drain", &e.simpleDrain },
            { "pa_simple_flush", &e.simpleFlush },
            { "pa_simple_free", &e.simpleFree },
        },
        &out.error);
    return out;
}

const PulseSimpleLibrary* PulseSimpleLibrary::load(QString* error)
{
    static const SharedLibraryTable::Loaded<PulseSimpleLibrary> loaded = resolve(QStringLiteral("pulse-simple"), 0);
    return loaded.get(error);
}
