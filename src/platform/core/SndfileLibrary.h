#pragma once

#include "platform/core/SharedLibraryTable.h"

#include <QString>
#include <sndfile.h>

// The sound-file library's C entry points, resolved the first time a
// recording is written, played or exported. The library and its codecs
// (FLAC, Vorbis, Opus, MPEG) stay out of the program's start-up until then.
struct SndfileLibrary {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_open_virtual) openVirtual = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_seek) seek = nullptr;
    decltype(&sf_error) error = nullptr;
    decltype(&sf_readf_float) readfFloat = nullptr;
    decltype(&sf_readf_short) readfShort = nullptr;
    decltype(&sf_write_short) writeShort = nullptr;
    decltype(&sf_writef_short) writefShort = nullptr;

    static constexpr const char* kFileName = "sndfile";
    static constexpr int kVersion = 1;
    // Each entry point's exported name and slot.
    static std::vector<SharedLibraryTable::Entry> entries(SndfileLibrary& table);
    // The entry points of the system's library, loaded once (thread-safe);
    // null when the library or one of them is missing, with the reason in
    // *reason.
    static const SndfileLibrary* load(QString* reason = nullptr)
    {
        return SharedLibraryTable::loadOnce<SndfileLibrary>(reason);
    }
};
