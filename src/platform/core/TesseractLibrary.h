#pragma once

#include "platform/core/SharedLibraryTable.h"

#include <QString>
#include <tesseract/capi.h>

// The OCR engine's C entry points, resolved from its shared library the first
// time text is recognised. The library and what it pulls in (image codecs,
// archive and download libraries) are large; loading them only when a picture
// is read keeps them out of the program's start-up and its memory until then.
struct TesseractLibrary {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessResultIteratorGetPageIterator) pageIterator = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) text = nullptr;
    decltype(&TessResultIteratorConfidence) confidence = nullptr;
    decltype(&TessBaseAPIIsValidWord) isValidWord = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
    decltype(&TessPageIteratorIsAtBeginningOf) isAtBeginningOf = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    // The monitor a recognition reads its cancel callback from.
    decltype(&TessMonitorCreate) createMonitor = nullptr;
    decltype(&TessMonitorDelete) deleteMonitor = nullptr;
    decltype(&TessMonitorSetCancelFunc) setCancelFunction = nullptr;
    decltype(&TessMonitorSetCancelThis) setCancelData = nullptr;
    // The OpenMP runtime's number of nested parallel regions that get a team
    // of their own, for the calling thread (none when the engine was built
    // without OpenMP). At 0 every parallel region of the engine runs on the
    // calling thread alone, whatever thread count the region names.
    void (*setMaxActiveLevels)(int) = nullptr;

    // Each entry point's exported name and slot.
    static std::vector<SharedLibraryTable::Entry> entries(TesseractLibrary& table);
    // The entry points, loaded once (thread-safe); null when the library or
    // one of them is missing, with the reason in *error.
    static const TesseractLibrary* load(QString* error);

    // Keeps the engine's OpenMP runtime to one thread in this process,
    // whatever the user's environment asks: the runtime reads its limit once,
    // when the engine loads it. Call it before any other thread starts (it
    // changes the environment).
    static void limitThreadsForProcess();
    // Runs the engine's parallel regions started by the calling thread on
    // that thread alone (the runtime's setting is per thread).
    void runOnCallingThread() const;
};
