#pragma once

#include "platform/core/SharedLibraryTable.h"

#include <QString>
#include <pulse/simple.h>

// The blocking playback interface of the sound server's client library,
// resolved the first time speech is played (it loads the client library
// itself with it; see PulseLibrary for that one's entry points).
struct PulseSimpleLibrary {
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_write) simpleWrite = nullptr;
    decltype(&pa_simple_drain) simpleDrain = nullptr;
    decltype(&pa_simple_flush) simpleFlush = nullptr;
    decltype(&pa_simple_free) simpleFree = nullptr;

    static constexpr const char* kFileName = "pulse-simple";
    static constexpr int kVersion = 0;
    // Each entry point's exported name and slot.
    static std::vector<SharedLibraryTable::Entry> entries(PulseSimpleLibrary& table);
    // The entry points of the system's library, loaded once (thread-safe);
    // null when the library or one of them is missing, with the reason in
    // *error.
    static const PulseSimpleLibrary* load(QString* error = nullptr)
    {
        return SharedLibraryTable::loadOnce<PulseSimpleLibrary>(error);
    }
};
