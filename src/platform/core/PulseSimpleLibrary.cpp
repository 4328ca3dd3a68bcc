/*
 * Pairs the pa_simple_* export names with slots in the caller's table, which must outlive the
 * returned list of addresses.
 */
#include "platform/core/PulseSimpleLibrary.h"

std::vector<SharedLibraryTable::Entry> PulseSimpleLibrary::entries(PulseSimpleLibrary& table)
{
    return {
        { "pa_simple_new", &table.simpleNew },
        { "pa_simple_write", &table.simpleWrite },
        { "pa_simple_drain", &table.simpleDrain },
        { "pa_simple_flush", &table.simpleFlush },
        { "pa_simple_free", &table.simpleFree },
    };
}
