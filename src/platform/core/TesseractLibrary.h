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
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessPageIteratorBoundingBox) boundingBox = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    // The OpenMP runtime's team size for parallel regions started by the
    // calling thread (none when the engine was built without OpenMP).
    void (*setThreadCount)(int) = nullptr;

    // Each entry point's exported name and slot.
    static std::vector<SharedLibraryTable::Entry> entries(TesseractLibrary& table);
    // The entry points, loaded once (thread-safe); null when the library or
    // one of them is missing, with the reason in *error.
    static const TesseractLibrary* load(QString* error);
};
