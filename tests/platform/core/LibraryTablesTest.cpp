#include "platform/core/CryptoLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/PulseLibrary.h"
#include "platform/core/PulseSimpleLibrary.h"
#include "platform/core/SndfileLibrary.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {
// What one table's loader reports for a file name and major version.
struct Outcome {
    bool ok = false;
    QString error;
};

template <class Table> std::function<Outcome(const QString&, int)> resolver()
{
    return [](const QString& fileName, int version) {
        const SharedLibraryTable::Loaded<Table> loaded = SharedLibraryTable::load<Table>(fileName, version);
        return Outcome { loaded.ok, loaded.error };
    };
}

struct Library {
    const char* fileName;
    int version;
    std::function<Outcome(const QString&, int)> resolve;
    std::function<const void*()> loadOnce;
};

const Library kLibraries[] = {
    { "pulse", 0, resolver<PulseLibrary>(), [] { return static_cast<const void*>(PulseLibrary::load()); } },
    { "pulse-simple", 0, resolver<PulseSimpleLibrary>(),
        [] { return static_cast<const void*>(PulseSimpleLibrary::load()); } },
    { "sndfile", 1, resolver<SndfileLibrary>(), [] { return static_cast<const void*>(SndfileLibrary::load()); } },
    { "crypto", 3, resolver<CryptoLibrary>(), [] { return static_cast<const void*>(CryptoLibrary::load()); } },
};
}

TEST(LibraryTables, TheSystemLibrariesHaveEveryEntryPointAndLoadOnce)
{
    for (const Library& library : kLibraries) {
        const Outcome outcome = library.resolve(QString::fromLatin1(library.fileName), library.version);
        EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
        const void* first = library.loadOnce();
        EXPECT_NE(first, nullptr) << library.fileName;
        EXPECT_EQ(library.loadOnce(), first) << library.fileName;
    }
}

// Where a library is missing its loader gives no table and says which
// library, once in the log; the callers then fail as when the sound server
// cannot be reached, the file cannot be opened or the key does not decrypt.
TEST(LibraryTables, AMissingLibraryGivesNoTableAndALogLineNamingIt)
{
    for (const Library& library : kLibraries) {
        const QString missing = QStringLiteral("corvel-missing-") + QString::fromLatin1(library.fileName);
        QStringList logged;
        Log::setCapture([&](const QString& line) { logged << line; });
        const Outcome outcome = library.resolve(missing, library.version);
        Log::setCapture(nullptr);
        EXPECT_FALSE(outcome.ok) << library.fileName;
        EXPECT_TRUE(outcome.error.startsWith(missing + QStringLiteral(": cannot load the library")))
            << outcome.error.toStdString();
        EXPECT_EQ(logged, QStringList { outcome.error });
    }
}
