#include "platform/core/TesseractLibrary.h"

#include "platform/core/Log.h"

#include <QLibrary>
#include <QString>

namespace {
struct Loaded {
    TesseractLibrary entries;
    QString error;
    bool ok = false;
};

template <class F> bool resolve(QLibrary& library, const char* name, F* slot, QString* missing)
{
    *slot = reinterpret_cast<F>(library.resolve(name));
    if (!*slot)
        *missing = QString::fromLatin1(name);
    return *slot != nullptr;
}

Loaded loadOnce()
{
    Loaded out;
    // The library stays loaded for the rest of the run: engines hold its code.
    auto* library = new QLibrary(QStringLiteral("tesseract"), 5);
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        out.error = QStringLiteral("tesseract: cannot load the library: ") + library->errorString();
        Log::line(out.error);
        return out;
    }
    TesseractLibrary& e = out.entries;
    QString missing;
    const bool all = resolve(*library, "TessBaseAPICreate", &e.create, &missing)
        && resolve(*library, "TessBaseAPIDelete", &e.destroy, &missing)
        && resolve(*library, "TessBaseAPIInit2", &e.init, &missing)
        && resolve(*library, "TessBaseAPISetPageSegMode", &e.setPageSegMode, &missing)
        && resolve(*library, "TessBaseAPISetVariable", &e.setVariable, &missing)
        && resolve(*library, "TessBaseAPISetImage", &e.setImage, &missing)
        && resolve(*library, "TessBaseAPISetSourceResolution", &e.setSourceResolution, &missing)
        && resolve(*library, "TessBaseAPIRecognize", &e.recognize, &missing)
        && resolve(*library, "TessBaseAPIGetIterator", &e.iterator, &missing)
        && resolve(*library, "TessBaseAPIClear", &e.clear, &missing)
        && resolve(*library, "TessResultIteratorDelete", &e.deleteIterator, &missing)
        && resolve(*library, "TessResultIteratorGetPageIterator", &e.pageIterator, &missing)
        && resolve(*library, "TessResultIteratorGetUTF8Text", &e.text, &missing)
        && resolve(*library, "TessResultIteratorConfidence", &e.confidence, &missing)
        && resolve(*library, "TessResultIteratorNext", &e.next, &missing)
        && resolve(*library, "TessPageIteratorBoundingBox", &e.boundingBox, &missing)
        && resolve(*library, "TessDeleteText", &e.deleteText, &missing);
    if (!all) {
        out.error = QStringLiteral("tesseract: the library has no ") + missing;
        Log::line(out.error);
        return out;
    }
    // The engine links the OpenMP runtime; it is loaded with it.
    QLibrary openMp(QStringLiteral("gomp"), 1);
    if (openMp.load())
        e.setDynamicThreads = reinterpret_cast<void (*)(int)>(openMp.resolve("omp_set_dynamic"));
    out.ok = true;
    return out;
}
}

const TesseractLibrary* TesseractLibrary::load(QString* error)
{
    static const Loaded loaded = loadOnce();
    if (!loaded.ok) {
        if (error)
            *error = loaded.error;
        return nullptr;
    }
    return &loaded.entries;
}
