#include "platform/core/SndfileLibrary.h"

SharedLibraryTable::Loaded<SndfileLibrary> SndfileLibrary::resolve(const QString& fileName, int version)
{
    SharedLibraryTable::Loaded<SndfileLibrary> out;
    SndfileLibrary& e = out.table;
    out.ok = SharedLibraryTable::resolve(fileName, version,
        {
            { "sf_open", &e.open },
            { "sf_open_virtual", &e.openVirtual },
            { "sf_close", &e.close },
            { "sf_seek", &e.seek },
            { "sf_error", &e.error },
            { "sf_readf_float", &e.readfFloat },
            { "sf_readf_short", &e.readfShort },
            { "sf_write_short", &e.writeShort },
            { "sf_writef_short", &e.writefShort },
        },
        &out.error);
    return out;
}

const SndfileLibrary* SndfileLibrary::load(QString* reason)
{
    static const SharedLibraryTable::Loaded<SndfileLibrary> loaded = resolve(QStringLiteral("sndfile"), 1);
    return loaded.get(reason);
}
