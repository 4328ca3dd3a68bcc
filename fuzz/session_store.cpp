// The saved-session store over any bytes where it reads: its index (the
// line form and the earlier JSON form) and a session file. Whatever they
// hold, the store neither crashes nor follows a name out of its folder, a
// session added afterwards is listed last and reads back whole, and what
// did not read is kept aside, never removed.
//
// Input: the first byte chooses the file the rest is written to (0 the
// index, 1 the earlier index, 2 a session file beside a sound one).
#include "FuzzSupport.h"
#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

void setUp()
{
    qputenv("XDG_CONFIG_HOME", (home().path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home().path() + QStringLiteral("/data")).toUtf8());
    fuzz::ensureApp();
}

// The settings the store's list key lives in, read from the folders set up
// above.
Defaults& settings()
{
    static Defaults defaults;
    return defaults;
}

QJsonObject session(const QString& title, double timeStr)
{
    PXTranslationHistoryDetailsModel line;
    line.time = QStringLiteral("2024-01-01 10:00:00");
    line.sourceText = title;
    PXHistoryListModel m;
    m.timeStr = timeStr;
    m.title = title;
    m.time = QStringLiteral("2024-01-01 10:00:00");
    m.fileName = QStringLiteral("1700000000");
    m.models = { line };
    return m.toJson().toObject();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

int damagedIn(const QString& folder)
{
    return int(QDir(folder).entryList({ QStringLiteral("*.damaged-*") }, QDir::Files).size());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size == 0)
        return 0;
    QDir(SavedSessionStore::rootFolder()).removeRecursively();
    const QString outside = SavedSessionStore::rootFolder() + QStringLiteral("/outside.json");
    SavedSessionStore store(settings(), QStringLiteral("historys"));
    FUZZ_CHECK(store.append(session(QStringLiteral("A"), 1)));
    const QString sound = store.entries().at(0).file;
    writeFile(outside, "outside");

    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    const QString target = data[0] % 3 == 0 ? store.indexPath()
        : data[0] % 3 == 1                  ? store.folder() + QStringLiteral("/index.json")
                           : store.folder() + QStringLiteral("/s-00000000-0000-0000-0000-000000000000.json");
    if (data[0] % 3 == 1)
        QFile::remove(store.indexPath());
    writeFile(target, bytes);
    SavedSessionStore::newRun();

    const QList<SavedSessionStore::Entry> before = store.entries();
    const QJsonArray elements = store.elements();
    FUZZ_CHECK(elements.size() <= before.size());
    for (const SavedSessionStore::Entry& entry : before)
        FUZZ_CHECK(!entry.file.contains(QLatin1Char('/')));

    const QJsonObject added = session(QStringLiteral("Z"), 9);
    FUZZ_CHECK(store.append(added));
    const QList<SavedSessionStore::Entry> after = store.entries();
    FUZZ_CHECK(!after.isEmpty());
    FUZZ_CHECK(after.last().head && after.last().head->title == QStringLiteral("Z"));
    FUZZ_CHECK(store.element(after.last().file) == QJsonValue(added));
    // The sound session stays unless its own file was the damaged one.
    if (data[0] % 3 != 0 && data[0] % 3 != 1)
        FUZZ_CHECK(store.element(sound) == QJsonValue(session(QStringLiteral("A"), 1)));
    // Bytes that did not read were kept aside, not removed.
    FUZZ_CHECK(QFile::exists(target) || damagedIn(store.folder()) > 0
        || (data[0] % 3 == 1 && QFile::exists(store.indexPath())));
    FUZZ_CHECK(QFile(outside).size() == 7);
    SavedSessionStore::takeRepairs();
    return 0;
}
