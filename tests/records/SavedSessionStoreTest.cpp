#include "records/SavedSessionStore.h"

#include "platform/core/Defaults.h"
#include "records/PXHistoryListModel.h"
#include "records/UserKeys.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QJsonObject sessionJson(const QString& title, double timeStr, const QString& fileName)
{
    PXTranslationHistoryDetailsModel line = PXTranslationHistoryDetailsModel::initWithCurrentTime();
    line.sourceText = QStringLiteral("源") + title;
    PXHistoryListModel m = PXHistoryListModel::makeNow(title, fileName, 0, { line });
    m.timeStr = timeStr;
    m.time = QStringLiteral("2024-01-01 10:00:0%1").arg(int(timeStr) % 10);
    return m.toJson().toObject();
}

QStringList titlesOf(const QList<SavedSessionStore::Entry>& entries)
{
    QStringList out;
    for (const SavedSessionStore::Entry& e : entries)
        out << (e.head ? e.head->title : QString());
    return out;
}

QStringList titlesOf(const QJsonArray& elements)
{
    QStringList out;
    for (const QJsonValue& v : elements)
        out << v.toObject().value("title").toString();
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList damagedIn(const QString& folder)
{
    return QDir(folder).entryList({ "*.damaged-*" }, QDir::Files, QDir::Name);
}

}

class SavedSessionStoreTest : public ::testing::Test {
protected:
    // The settings on this test's own file.
    std::unique_ptr<Defaults> m_defaults = std::make_unique<Defaults>();
    Defaults& defaults() { return *m_defaults; }

    void SetUp() override { TestEnv::resetDefaults(defaults()); }

    // The settings file as an earlier version wrote it: a signed-out user's
    // list under "historys", beside other settings.
    void writeOldSettings(const QJsonArray& list)
    {
        const QString path = defaults().filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path,
            QJsonDocument(QJsonObject { { "historys", list }, { "toDayTime", "2024-05-01" }, { "screen_x", "12" } })
                .toJson());
        defaults().reload();
    }

    QJsonObject settingsOnDisk() { return QJsonDocument::fromJson(readFile(defaults().filePath())).object(); }

    SavedSessionStore store { defaults(), QStringLiteral("historys") };
};

TEST_F(SavedSessionStoreTest, OneFilePerSessionAsStoredAndAnIndexOfHeadsInStoredOrder)
{
    QJsonObject unknownField = sessionJson("B", 2, "b");
    unknownField.insert("comment", "kept");
    const QJsonArray list = { sessionJson("A", 1, "a"), unknownField, QJsonValue(42), QJsonValue("text") };
    ASSERT_TRUE(store.writeAll(list));

    // Folders 0700, files 0600.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& folder : { store.folder(), SavedSessionStore::rootFolder() }) {
        EXPECT_EQ(QFileInfo(folder).permissions() & others, 0) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).permissions() & QFileDevice::ExeOwner);
    }
    EXPECT_EQ(QFileInfo(store.indexPath()).permissions() & (others | QFileDevice::ExeOwner), 0);
    EXPECT_EQ(store.folder(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/"
            + QCoreApplication::applicationName() + "/sessions/historys");

    // The index: a line per session naming its file, with the fields of a
    // record that reads (no lines), escaped.
    const QList<QByteArray> index = readFile(store.indexPath()).split('\n');
    ASSERT_EQ(index.size(), 6);
    EXPECT_EQ(index.at(0), "corvel-session-index 1");
    EXPECT_EQ(index.at(5), "");
    const QList<QByteArray> b = index.at(2).split('\t');
    ASSERT_EQ(b.size(), 8);
    const QString bFile = QString::fromLatin1(b.at(0));
    EXPECT_EQ(b.mid(1), QList<QByteArray>({ "r", "2", "0", "0", "b", "2024-01-01 10:00:02", "B" }));
    EXPECT_TRUE(index.at(3).endsWith("\t-"));
    // Each file holds its element as it is.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(store.folder() + "/" + bFile)).object(), unknownField);
    const QString fortyTwo = store.folder() + "/" + QString::fromLatin1(index.at(3).split('\t').at(0));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(fortyTwo)).array(), QJsonArray { 42 });
    EXPECT_EQ(QFileInfo(fortyTwo).permissions() & (others | QFileDevice::ExeOwner), 0);

    const QList<SavedSessionStore::Entry> entries = store.entries();
    EXPECT_EQ(titlesOf(entries), QStringList({ "A", "B", "", "" }));
    EXPECT_TRUE(entries.at(0).readable());
    EXPECT_FALSE(entries.at(2).readable());
    EXPECT_EQ(store.elements(), list);
    EXPECT_EQ(store.element(entries.at(1).file), QJsonValue(unknownField));

    // A new list replaces the files of the old one.
    ASSERT_TRUE(store.writeAll({ sessionJson("C", 3, "c") }));
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(titlesOf(store.elements()), QStringList { "C" });
}

TEST_F(SavedSessionStoreTest, AppendAndKeepOnlyTouchOnlyTheirSessions)
{
    ASSERT_TRUE(store.writeAll({ sessionJson("A", 1, "a"), QJsonValue(7), sessionJson("B", 2, "b") }));
    ASSERT_TRUE(store.append(sessionJson("C", 3, "c")));
    QList<SavedSessionStore::Entry> entries = store.entries();
    ASSERT_EQ(titlesOf(entries), QStringList({ "A", "", "B", "C" }));
    const QString aFile = store.folder() + "/" + entries.at(0).file;

    // B first, C, then the one that does not read; A goes with its file.
    // An entry the index does not hold is not followed.
    SavedSessionStore::Entry foreign;
    foreign.file = "../../defaults.json";
    ASSERT_TRUE(store.keepOnly({ entries.at(2), foreign, entries.at(3), entries.at(1) }));
    EXPECT_FALSE(QFile::exists(aFile));
    EXPECT_EQ(titlesOf(store.entries()), QStringList({ "B", "C", "" }));
    EXPECT_EQ(store.elements().last(), QJsonValue(7));
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files).size(), 4);
}

// A session written again keeps its place in the list; the index follows
// only a change of its head. A file the index does not name is not written.
TEST_F(SavedSessionStoreTest, ReplaceWritesASessionAgainInItsPlace)
{
    ASSERT_TRUE(store.writeAll({ sessionJson("A", 1, "a"), sessionJson("B", 2, "b"), sessionJson("C", 3, "c") }));
    const QList<SavedSessionStore::Entry> before = store.entries();
    const QByteArray indexBefore = readFile(store.indexPath());

    QJsonObject moreLines = sessionJson("B", 2, "b");
    QJsonArray lines = moreLines.value("models").toArray();
    lines.append(lines.at(0));
    moreLines.insert("models", lines);
    ASSERT_TRUE(store.replace(before.at(1).file, moreLines));
    EXPECT_EQ(store.element(before.at(1).file), QJsonValue(moreLines));
    EXPECT_EQ(readFile(store.indexPath()), indexBefore) << "the index changed with the lines only";

    const QJsonObject retitled = sessionJson("B2", 2, "b");
    ASSERT_TRUE(store.replace(before.at(1).file, retitled));
    EXPECT_EQ(titlesOf(store.entries()), QStringList({ "A", "B2", "C" }));
    EXPECT_EQ(titlesOf(store.elements()), QStringList({ "A", "B2", "C" }));

    EXPECT_FALSE(store.replace("s-not-in-the-index.json", retitled));
    EXPECT_FALSE(store.replace("../../defaults.json", retitled));
    EXPECT_EQ(QDir(store.folder()).entryList(QDir::Files).size(), 4);
}

// The store's answers when its files were damaged or lost, each case from a
// store of A, B and C saved in that order (B the newest by its time).
TEST_F(SavedSessionStoreTest, DamagedOrMissingFilesLoseNoOtherSessionAndAreKeptAside)
{
    struct Case {
        const char* what;
        std::function<void(const SavedSessionStore&, const QStringList& files)> damage;
        QStringList listed; // the heads entries() gives
        QStringList whole; // the sessions elements() gives
        int keptAside;
    };
    const Case cases[] = {
        { "index missing: made again from the files by time",
            [](const SavedSessionStore& s, const QStringList&) { QFile::remove(s.indexPath()); }, { "A", "C", "B" },
            { "A", "C", "B" }, 0 },
        { "index cut short",
            [](const SavedSessionStore& s, const QStringList&) {
                writeFile(s.indexPath(), readFile(s.indexPath()).left(40));
            },
            { "A", "C", "B" }, { "A", "C", "B" }, 1 },
        { "index not a list", [](const SavedSessionStore& s, const QStringList&) { writeFile(s.indexPath(), "{}"); },
            { "A", "C", "B" }, { "A", "C", "B" }, 1 },
        { "index naming a path outside the folder",
            [](const SavedSessionStore& s, const QStringList&) {
                writeFile(s.indexPath(), "corvel-session-index 1\n../outside.json\tr\t1\t0\t0\tx\tt\tX\n");
            },
            { "A", "C", "B" }, { "A", "C", "B" }, 1 },
        { "index naming one file twice",
            [](const SavedSessionStore& s, const QStringList& files) {
                const QByteArray line = files.at(0).toLatin1() + "\t-\n";
                writeFile(s.indexPath(), "corvel-session-index 1\n" + line + line);
            },
            { "A", "C", "B" }, { "A", "C", "B" }, 1 },
        { "index line with a bad escape",
            [](const SavedSessionStore& s, const QStringList& files) {
                writeFile(
                    s.indexPath(), "corvel-session-index 1\n" + files.at(0).toLatin1() + "\tr\t1\t0\t0\ta\tt\tA\\q\n");
            },
            { "A", "C", "B" }, { "A", "C", "B" }, 1 },
        { "old index of an earlier version, naming a path outside the folder",
            [](const SavedSessionStore& s, const QStringList&) {
                QFile::remove(s.indexPath());
                writeFile(s.folder() + "/index.json", R"([{"title":"X","sessionFile":"../outside.json"}])");
            },
            { "A", "C", "B" }, { "A", "C", "B" }, 1 },
        { "a session file that does not read: listed, not opened, kept aside",
            [](const SavedSessionStore& s, const QStringList& files) {
                writeFile(s.folder() + "/" + files.at(1), "{\"title\":");
            },
            { "A", "B", "C" }, { "A", "C" }, 1 },
        { "a session file lost: listed, not opened",
            [](const SavedSessionStore& s, const QStringList& files) { QFile::remove(s.folder() + "/" + files.at(1)); },
            { "A", "B", "C" }, { "A", "C" }, 0 },
        { "index missing and a session file that does not read",
            [](const SavedSessionStore& s, const QStringList& files) {
                QFile::remove(s.indexPath());
                writeFile(s.folder() + "/" + files.at(0), "[1,2]");
            },
            { "C", "B" }, { "C", "B" }, 1 },
        { "index missing, files of other names beside the sessions",
            [](const SavedSessionStore& s, const QStringList&) {
                QFile::remove(s.indexPath());
                writeFile(s.folder() + "/notes.json", QJsonDocument(sessionJson("N", 0, "n")).toJson());
                writeFile(s.folder() + "/s-x.json", QJsonDocument(sessionJson("N", 0, "n")).toJson());
            },
            { "A", "C", "B" }, { "A", "C", "B" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::resetDefaults(defaults());
        ASSERT_TRUE(store.append(sessionJson("A", 1, "a")));
        ASSERT_TRUE(store.append(sessionJson("B", 3, "b")));
        ASSERT_TRUE(store.append(sessionJson("C", 2, "c")));
        QStringList files;
        for (const SavedSessionStore::Entry& e : store.entries())
            files << e.file;
        const QString outside = SavedSessionStore::rootFolder() + "/outside.json";
        writeFile(outside, "outside");
        c.damage(store, files);

        EXPECT_EQ(titlesOf(store.entries()), c.listed);
        EXPECT_EQ(titlesOf(store.elements()), c.whole);
        EXPECT_EQ(damagedIn(store.folder()).size(), c.keptAside) << damagedIn(store.folder()).join(' ').toStdString();
        // Nothing outside the folder was removed or written.
        EXPECT_EQ(readFile(outside), "outside");
        // The store goes on: a new session is added after the others.
        ASSERT_TRUE(store.append(sessionJson("D", 4, "d")));
        EXPECT_EQ(titlesOf(store.entries()), c.listed + QStringList { "D" });
        EXPECT_EQ(damagedIn(store.folder()).size(), c.keptAside);
    }
}

TEST_F(SavedSessionStoreTest, AListKeyThatIsNotAPlainNameStaysInsideTheSessionsFolder)
{
    for (const QString& key : { QStringLiteral("historys../../x"), QStringLiteral("historys/.."),
             QStringLiteral("historys用户"), QStringLiteral("..") }) {
        SCOPED_TRACE(key.toStdString());
        SavedSessionStore odd(defaults(), key);
        EXPECT_EQ(QFileInfo(odd.folder()).absolutePath(), SavedSessionStore::rootFolder());
        EXPECT_FALSE(QFileInfo(odd.folder()).fileName().contains('/'));
        EXPECT_NE(QFileInfo(odd.folder()).fileName(), "..");
        ASSERT_TRUE(odd.append(sessionJson("A", 1, "a")));
        EXPECT_EQ(titlesOf(odd.elements()), QStringList { "A" });
    }
    EXPECT_EQ(QDir(SavedSessionStore::rootFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4);
}

// A settings file written by an earlier version: its list moves into the
// store on first use, exactly as stored, and leaves the settings file.
TEST_F(SavedSessionStoreTest, AListInAnOldSettingsFileMovesIntoTheStore)
{
    QJsonObject badLine = sessionJson("bad line", 5, "e");
    badLine.insert("models", QJsonArray { QJsonValue::Null });
    const QJsonArray old
        = { sessionJson("A", 1, "a"), QJsonValue(42), sessionJson("A", 1, "a"), badLine, sessionJson("B", 2, "b") };
    writeOldSettings(old);
    ASSERT_TRUE(defaults().contains("historys"));

    EXPECT_EQ(titlesOf(store.entries()), QStringList({ "A", "", "A", "bad line", "B" }));
    EXPECT_EQ(store.elements(), old);
    EXPECT_FALSE(defaults().contains("historys"));
    const QJsonObject onDisk = settingsOnDisk();
    EXPECT_FALSE(onDisk.contains("historys"));
    EXPECT_EQ(onDisk.value("screen_x").toString(), "12");
    // Through the list key: the sessions that read whole, in stored order.
    const QList<PXHistoryListModel> read = PersistKeys::historyListKey(defaults()).read();
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.at(2).title, "B");
}

// A move cut short at any step and done again at the next start: every
// session once, in its order, sessions saved after the move kept after them.
TEST_F(SavedSessionStoreTest, AMoveCutShortIsFinishedWithoutLossOrRepeat)
{
    const QJsonArray old
        = { sessionJson("A", 1, "a"), sessionJson("B", 2, "b"), sessionJson("A", 1, "a"), QJsonValue("text") };
    struct Case {
        const char* what;
        std::function<void(SavedSessionStore&)> crash; // after a whole move
        QStringList expected;
    };
    const Case cases[] = {
        { "session files written, index not", [](SavedSessionStore& s) { QFile::remove(s.indexPath()); },
            { "A", "B", "A", "" } },
        { "some session files written",
            [](SavedSessionStore& s) {
                QFile::remove(s.folder() + "/" + s.entries().at(1).file);
                QFile::remove(s.indexPath());
            },
            { "A", "B", "A", "" } },
        { "index written, key not removed", [](SavedSessionStore&) {}, { "A", "B", "A", "" } },
        { "index written, key not removed, a session saved since",
            [](SavedSessionStore& s) { ASSERT_TRUE(s.append(sessionJson("N", 9, "n"))); }, { "A", "B", "A", "", "N" } },
        { "key not removed, a session saved since, the index lost",
            [](SavedSessionStore& s) {
                ASSERT_TRUE(s.append(sessionJson("N", 9, "n")));
                QFile::remove(s.indexPath());
            },
            { "A", "B", "A", "", "N" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::resetDefaults(defaults());
        writeOldSettings(old);
        ASSERT_EQ(store.entries().size(), 4);
        c.crash(store);
        // The settings file as it was before the move.
        writeOldSettings(old);

        EXPECT_EQ(titlesOf(store.entries()), c.expected);
        const QJsonArray whole = store.elements();
        ASSERT_EQ(whole.size(), c.expected.size());
        for (int i = 0; i < old.size(); ++i)
            EXPECT_EQ(whole.at(i), old.at(i)) << i;
        EXPECT_FALSE(settingsOnDisk().contains("historys"));
        // One file per session, and the index.
        EXPECT_EQ(QDir(store.folder()).entryList({ "*.json" }, QDir::Files).size(), c.expected.size());
        EXPECT_TRUE(QFile::exists(store.indexPath()));
    }
}

// The index an earlier version wrote (a JSON list of heads, each naming its
// file) is read in its order and replaced by the line form.
TEST_F(SavedSessionStoreTest, AnIndexOfTheEarlierFormIsReadAndReplaced)
{
    ASSERT_TRUE(store.writeAll({ sessionJson("A", 1, "a"), QJsonValue(7), sessionJson("B", 2, "b") }));
    QStringList files;
    for (const SavedSessionStore::Entry& e : store.entries())
        files << e.file;
    QJsonArray old;
    for (int i : { 2, 0, 1 }) {
        QJsonObject head
            = i == 1 ? QJsonObject() : QJsonDocument::fromJson(readFile(store.folder() + "/" + files.at(i))).object();
        if (i != 1)
            head.insert("models", QJsonArray());
        head.insert("sessionFile", files.at(i));
        old.append(head);
    }
    QFile::remove(store.indexPath());
    writeFile(store.folder() + "/index.json", QJsonDocument(old).toJson());
    SavedSessionStore::newRun();

    EXPECT_EQ(titlesOf(store.entries()), QStringList({ "B", "A", "" }));
    EXPECT_TRUE(QFile::exists(store.indexPath()));
    EXPECT_FALSE(QFile::exists(store.folder() + "/index.json"));
    EXPECT_EQ(titlesOf(store.elements()), QStringList({ "B", "A", "" }));
    EXPECT_TRUE(SavedSessionStore::takeRepairs().isEmpty());
}

// A save cut short between its two writes leaves a session file the index
// does not name: the next run finds it and lists it after the others, and
// says so once.
TEST_F(SavedSessionStoreTest, ASessionFileTheIndexDoesNotNameIsFoundByTheNextRun)
{
    ASSERT_TRUE(store.append(sessionJson("A", 1, "a")));
    ASSERT_TRUE(store.append(sessionJson("B", 2, "b")));
    const QByteArray index = readFile(store.indexPath());
    ASSERT_TRUE(store.append(sessionJson("C", 3, "c")));
    writeFile(store.indexPath(), index); // the index as it was before C
    SavedSessionStore::newRun();
    SavedSessionStore::takeRepairs();

    EXPECT_EQ(titlesOf(store.entries()), QStringList({ "A", "B", "C" }));
    EXPECT_EQ(titlesOf(store.elements()), QStringList({ "A", "B", "C" }));
    EXPECT_TRUE(SavedSessionStore::takeRepairs().contains("找到 1 个"));
    EXPECT_TRUE(SavedSessionStore::takeRepairs().isEmpty());
    EXPECT_TRUE(damagedIn(store.folder()).isEmpty());
}

// Files kept aside and an index made again are told to the user, once, with
// the name each damaged file now has.
TEST_F(SavedSessionStoreTest, WhatWasKeptAsideOrRebuiltIsToldOnce)
{
    ASSERT_TRUE(store.append(sessionJson("A", 1, "a")));
    ASSERT_TRUE(store.append(sessionJson("B", 2, "b")));
    const QString bFile = store.entries().at(1).file;
    writeFile(store.folder() + "/" + bFile, "{\"title\":");
    writeFile(store.indexPath(), "not an index");
    SavedSessionStore::takeRepairs();

    EXPECT_EQ(titlesOf(store.entries()), QStringList { "A" });
    const QString told = SavedSessionStore::takeRepairs();
    const QStringList kept = damagedIn(store.folder());
    ASSERT_EQ(kept.size(), 2);
    for (const QString& name : kept)
        EXPECT_TRUE(told.contains(name)) << told.toStdString();
    EXPECT_TRUE(told.contains("重新生成")) << told.toStdString();
    EXPECT_TRUE(SavedSessionStore::takeRepairs().isEmpty());
}

// An earlier build on a full disk left the moved sessions' files empty and
// the list in the settings: the move writes them again before the settings
// drop the list.
TEST_F(SavedSessionStoreTest, AMoveWritesAgainFilesAnEarlierMoveLeftEmpty)
{
    const QJsonArray old = { sessionJson("A", 1, "a"), sessionJson("B", 2, "b") };
    writeOldSettings(old);
    ASSERT_EQ(store.entries().size(), 2);
    for (const QString& name : QDir(store.folder()).entryList({ "m-*.json" }, QDir::Files))
        writeFile(store.folder() + "/" + name, "");
    QFile::remove(store.indexPath());
    writeOldSettings(old);

    EXPECT_EQ(store.elements(), old);
    EXPECT_FALSE(settingsOnDisk().contains("historys"));
    EXPECT_TRUE(damagedIn(store.folder()).isEmpty());
}

// The move itself, as the start-up runs it off the GUI thread: every file
// written and read back before it says so, with its progress.
TEST_F(SavedSessionStoreTest, MoveListWritesEverySessionAndReportsProgress)
{
    QJsonArray old;
    for (int i = 0; i < 50; ++i)
        old.append(sessionJson(QString("S%1").arg(i), i, "f"));
    old.append(old.at(3)); // the same session twice is kept twice
    auto moving = std::make_unique<SavedSessionStore::MovingMark>("historys");
    writeOldSettings(old);
    int last = 0;
    int total = 0;
    ASSERT_TRUE(store.moveList(old, [&](int done, int all) {
        EXPECT_GT(done, last);
        last = done;
        total = all;
    }));
    EXPECT_EQ(last, 51);
    EXPECT_EQ(total, 51);
    // While the key is marked as moving the store leaves the settings alone.
    EXPECT_EQ(store.elements(), old);
    EXPECT_TRUE(defaults().contains("historys"));
    moving.reset();
    EXPECT_EQ(store.elements(), old);
    EXPECT_FALSE(defaults().contains("historys"));
}

namespace {
QList<PXHistoryListModel> headsOf(const SavedSessionStore::Heads& heads)
{
    QList<PXHistoryListModel> out;
    for (qsizetype i = 0; i < heads.size(); ++i)
        out << heads.at(i);
    return out;
}

QList<PXHistoryListModel> readableOf(const QList<SavedSessionStore::Entry>& entries)
{
    QList<PXHistoryListModel> out;
    for (const SavedSessionStore::Entry& e : entries)
        if (e.head)
            out << *e.head;
    return out;
}
}

// The heads read once from the index are the heads entries() gives, in
// stored order, whatever the fields hold (tabs, line breaks, backslashes,
// other scripts); sessions that do not read are not among them; and a
// damaged index is repaired as entries() repairs it.
TEST_F(SavedSessionStoreTest, HeadsAreTheReadableEntriesOfTheIndexReadOnce)
{
    QJsonObject odd = sessionJson("tab\there\nline \\ back", 3, "f\\1");
    odd.insert("time", "2024-01-01 10:00:03\t東京");
    ASSERT_TRUE(store.writeAll({ sessionJson("A", 1, "a"), QJsonValue(7), odd, sessionJson("同声传译", 2, "b") }));
    SavedSessionStore::newRun();
    store.compareWithFolder();

    const SavedSessionStore::Heads heads = store.heads();
    ASSERT_EQ(heads.size(), 3);
    EXPECT_EQ(headsOf(heads), readableOf(store.entries()));
    EXPECT_EQ(heads.at(1).title, "tab\there\nline \\ back");
    EXPECT_EQ(heads.at(1).time, "2024-01-01 10:00:03\t東京");
    EXPECT_TRUE(heads.at(0).models.isEmpty());

    // The same from a text, and nothing from a text that is not an index.
    const std::optional<SavedSessionStore::Heads> again
        = SavedSessionStore::Heads::fromText(readFile(store.indexPath()));
    ASSERT_TRUE(again);
    EXPECT_EQ(headsOf(*again), headsOf(heads));
    for (const QByteArray& bad : { QByteArray("not an index\n"), readFile(store.indexPath()).chopped(1),
             readFile(store.indexPath()) + readFile(store.indexPath()).split('\n').value(1) + "\n" })
        EXPECT_FALSE(SavedSessionStore::Heads::fromText(bad)) << bad.constData();

    // A damaged index: kept aside and made again from the files, as before.
    writeFile(store.indexPath(), "damaged");
    SavedSessionStore::takeRepairs();
    EXPECT_EQ(store.heads().size(), 3);
    EXPECT_EQ(damagedIn(store.folder()).size(), 1);
    EXPECT_FALSE(SavedSessionStore::takeRepairs().isEmpty());
}

// The times compare as their texts do, plain or not.
TEST_F(SavedSessionStoreTest, HeadsCompareTimesAsTheirTexts)
{
    const QStringList times = { "2024-01-02 10:00:00", "2024-01-10 09:00:00", "2024-01-02 10:00:00\\x",
        "2024-01-02 10:00:00\t", "2024-01-02 東京", "2024-01-02 \U0001F600", "2024-01-02 \uFF01", "" };
    QJsonArray list;
    for (int i = 0; i < times.size(); ++i) {
        QJsonObject s = sessionJson(QString::number(i), i, "t");
        s.insert("time", times.at(i));
        list.append(s);
    }
    ASSERT_TRUE(store.writeAll(list));
    const SavedSessionStore::Heads heads = store.heads();
    ASSERT_EQ(heads.size(), times.size());
    for (int a = 0; a < times.size(); ++a)
        for (int b = 0; b < times.size(); ++b)
            EXPECT_EQ(heads.timeAfter(a, b), times.at(a) > times.at(b)) << a << " " << b;
}

// The start-up's comparison of the folder with its index finds a session
// file the index does not name, as the first entries() of a run does, and
// finds nothing to do when the index names every file.
TEST_F(SavedSessionStoreTest, TheComparisonWithTheFolderFindsWhatTheIndexMisses)
{
    ASSERT_TRUE(store.append(sessionJson("A", 1, "a")));
    const QByteArray index = readFile(store.indexPath());
    ASSERT_TRUE(store.append(sessionJson("B", 2, "b")));
    SavedSessionStore::newRun();
    SavedSessionStore::takeRepairs();
    store.compareWithFolder();
    EXPECT_TRUE(SavedSessionStore::takeRepairs().isEmpty());
    EXPECT_EQ(readFile(store.indexPath()).count('\n'), 3);

    writeFile(store.indexPath(), index); // B's save cut short
    SavedSessionStore::newRun();
    store.compareWithFolder();
    EXPECT_TRUE(SavedSessionStore::takeRepairs().contains("找到 1 个"));
    EXPECT_EQ(titlesOf(store.entries()), QStringList({ "A", "B" }));
    EXPECT_EQ(store.heads().size(), 2);
}
