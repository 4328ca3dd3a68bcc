#include "platform/core/TesseractLibrary.h"

#include <QLibrary>

std::vector<SharedLibraryTable::Entry> TesseractLibrary::entries(TesseractLibrary& table)
{
    return {
        { "TessBaseAPICreate", &table.create },
        { "TessBaseAPIDelete", &table.destroy },
        { "TessBaseAPIInit2", &table.init },
        { "TessBaseAPISetPageSegMode", &table.setPageSegMode },
        { "TessBaseAPISetVariable", &table.setVariable },
        { "TessBaseAPISetImage", &table.setImage },
        { "TessBaseAPISetSourceResolution", &table.setSourceResolution },
        { "TessBaseAPIRecognize", &table.recognize },
        { "TessBaseAPIGetIterator", &table.iterator },
        { "TessBaseAPIClear", &table.clear },
        { "TessResultIteratorDelete", &table.deleteIterator },
        { "TessResultIteratorGetPageIterator", &table.pageIterator },
        { "TessResultIteratorGetUTF8Text", &table.text },
        { "TessResultIteratorConfidence", &table.confidence },
        { "TessResultIteratorNext", &table.next },
        { "TessPageIteratorBoundingBox", &table.boundingBox },
        { "TessDeleteText", &table.deleteText },
    };
}

const TesseractLibrary* TesseractLibrary::load(QString* error)
{
    static const SharedLibraryTable::Loaded<TesseractLibrary> loaded = [] {
        SharedLibraryTable::Loaded<TesseractLibrary> out
            = SharedLibraryTable::load<TesseractLibrary>(QStringLiteral("tesseract"), 5);
        // The engine links the OpenMP runtime; it is loaded with it.
        QLibrary openMp(QStringLiteral("gomp"), 1);
        if (out.ok && openMp.load())
            out.table.setThreadCount = reinterpret_cast<void (*)(int)>(openMp.resolve("omp_set_num_threads"));
        return out;
    }();
    return loaded.get(error);
}
