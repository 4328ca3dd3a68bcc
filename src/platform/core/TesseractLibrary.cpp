#include "platform/core/TesseractLibrary.h"

#include "platform/core/SharedLibraryTable.h"

#include <QLibrary>

namespace {
SharedLibraryTable::Loaded<TesseractLibrary> loadOnce()
{
    SharedLibraryTable::Loaded<TesseractLibrary> out;
    TesseractLibrary& e = out.table;
    out.ok = SharedLibraryTable::resolve(QStringLiteral("tesseract"), 5,
        {
            { "TessBaseAPICreate", &e.create },
            { "TessBaseAPIDelete", &e.destroy },
            { "TessBaseAPIInit2", &e.init },
            { "TessBaseAPISetPageSegMode", &e.setPageSegMode },
            { "TessBaseAPISetVariable", &e.setVariable },
            { "TessBaseAPISetImage", &e.setImage },
            { "TessBaseAPISetSourceResolution", &e.setSourceResolution },
            { "TessBaseAPIRecognize", &e.recognize },
            { "TessBaseAPIGetIterator", &e.iterator },
            { "TessBaseAPIClear", &e.clear },
            { "TessResultIteratorDelete", &e.deleteIterator },
            { "TessResultIteratorGetPageIterator", &e.pageIterator },
            { "TessResultIteratorGetUTF8Text", &e.text },
            { "TessResultIteratorConfidence", &e.confidence },
            { "TessResultIteratorNext", &e.next },
            { "TessPageIteratorBoundingBox", &e.boundingBox },
            { "TessDeleteText", &e.deleteText },
        },
        &out.error);
    if (!out.ok)
        return out;
    // The engine links the OpenMP runtime; it is loaded with it.
    QLibrary openMp(QStringLiteral("gomp"), 1);
    if (openMp.load())
        e.setDynamicThreads = reinterpret_cast<void (*)(int)>(openMp.resolve("omp_set_dynamic"));
    return out;
}
}

const TesseractLibrary* TesseractLibrary::load(QString* error)
{
    static const SharedLibraryTable::Loaded<TesseractLibrary> loaded = loadOnce();
    return loaded.get(error);
}
