#include "platform/core/TesseractLibrary.h"

#include <QLibrary>
#include <QtGlobal>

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
        { "TessBaseAPIIsValidWord", &table.isValidWord },
        { "TessResultIteratorNext", &table.next },
        { "TessPageIteratorBoundingBox", &table.boundingBox },
        { "TessPageIteratorIsAtBeginningOf", &table.isAtBeginningOf },
        { "TessDeleteText", &table.deleteText },
        { "TessMonitorCreate", &table.createMonitor },
        { "TessMonitorDelete", &table.deleteMonitor },
        { "TessMonitorSetCancelFunc", &table.setCancelFunction },
        { "TessMonitorSetCancelThis", &table.setCancelData },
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
            out.table.setMaxActiveLevels = reinterpret_cast<void (*)(int)>(openMp.resolve("omp_set_max_active_levels"));
        return out;
    }();
    return loaded.get(error);
}

void TesseractLibrary::limitThreadsForProcess()
{
    // The engine's parallel sections name their own team size, which
    // overrides omp_set_num_threads; the runtime's thread limit caps them
    // all. A team gains nothing on a region of the screen, and its threads
    // spin while they wait: on a busy machine a recognition then takes many
    // times as long as on one thread.
    qputenv("OMP_THREAD_LIMIT", "1");
}

void TesseractLibrary::runOnCallingThread() const
{
    if (setMaxActiveLevels)
        setMaxActiveLevels(0);
}
