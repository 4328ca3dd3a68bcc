// The mending of an unfinished recording's header on any file contents. It
// must never read or write outside the file, and never grow it; a file it
// reads as a recording reads the same again, unchanged by a second mend; a
// file it does not read as one is left exactly as it was.
#include "FuzzSupport.h"
#include "speech/audio/CafFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1700000000.caf"));
    const QByteArray input = fuzz::bytes(data, size);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(input) == input.size());
    }
    const qint64 frames = CafFile::mendLength(path);
    FUZZ_CHECK(frames >= -1);
    const QByteArray mended = readAll(path);
    if (frames < 0) {
        FUZZ_CHECK(mended == input);
        return 0;
    }
    FUZZ_CHECK(mended.size() <= input.size());
    FUZZ_CHECK(frames <= mended.size());
    FUZZ_CHECK(CafFile::mendLength(path) == frames);
    FUZZ_CHECK(readAll(path) == mended);
    return 0;
}
