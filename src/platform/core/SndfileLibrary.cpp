/*
 * Pairs the exported name of each sound-file function with the address of its slot in the given
 * table, so that the slots can be filled by name.
 */
#include "platform/core/SndfileLibrary.h"

std::vector<SharedLibraryTable::Entry> SndfileLibrary::entries(SndfileLibrary& table)
{
    return {
        { "sf_open", &table.open },
        { "sf_open_virtual", &table.openVirtual },
        { "sf_close", &table.close },
        { "sf_seek", &table.seek },
        { "sf_error", &table.error },
        { "sf_readf_float", &table.readfFloat },
        { "sf_readf_short", &table.readfShort },
        { "sf_write_short", &table.writeShort },
        { "sf_writef_short", &table.writefShort },
    };
}
