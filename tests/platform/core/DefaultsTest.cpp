/*
 * Puts a JSON settings store through changes and reloads and compares what it returns with the
 * file on disk. The fixture wipes the settings and builds a new store before each test. A reload
 * makes the store take its state from the file again, so checks after it show what was really
 * written. Helpers that find the file, its contents and its set-aside copies work without the
 * store, which keeps the two sides of a comparison apart. Several tests write the file directly;
 * the store knows nothing of that until reload() is called.
 */
#include "platform/core/Defaults.h"

#include "platform/core/StrictObject.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A record in the shape the typed calls of the store work with: fromJson gives nullopt for a value
// that does not fit, and toJson writes the same two keys back.
struct Pair {
    QString name;
    qint64 count = 0;
    static std::optional<Pair> fromJson(const QJsonValue& v)
    {
        StrictObject o(v);
        // The fields are read first and judged together afterwards: o collects the failures, so p
        // means nothing until ok() has been asked.
        Pair p { o.text("name"), o.integer("count") };
        if (!o.ok())
            return std::nullopt;
        return p;
    }
    QJsonValue toJson() const { return QJsonObject { { "name", name }, { "count", count } }; }
};

// Where the settings file is (<config>/<program>/defaults.json).
QString settingsPath()
{
    // Built here from Qt's generic configuration folder and the application name, which must be
    // set by then, rather than asked of the store.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/"
        + QCoreApplication::applicationName() + "/defaults.json";
}

QJsonObject fileContents()
{
    QFile file(settingsPath());
    // A file that cannot be opened gives an empty object, the same result as a file without
    // settings.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
}

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::wipeDefaults();
        m_defaults = std::make_unique<Defaults>();
    }
    // The settings on this test's own file.
    std::unique_ptr<Defaults> m_defaults;
    Defaults& defaults() { return *m_defaults; }
};

TEST_F(DefaultsTest, PlainStringsPersistInAnOwnerOnlyFile)
{
    Defaults& d = defaults();
    EXPECT_FALSE(d.string("login_user").has_value());
    d.setString("login_user", "alice");
    EXPECT_EQ(d.string("login_user"), "alice");
    d.reload();
    EXPECT_EQ(d.string("login_user"), "alice");
    const QFileInfo info(d.filePath());
    // The mask leaves out the owner's bits, so a result of 0 means that neither group nor others
    // can read or write the file.
    EXPECT_EQ(info.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        0);
    // Others may neither list the folder nor enter it; the group's rights are not looked at.
    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther), 0);
    d.remove("login_user");
    d.reload();
    EXPECT_FALSE(d.string("login_user").has_value());
}

TEST_F(DefaultsTest, RecordsDecodeStrictly)
{
    Defaults& d = defaults();
    d.setRecord("pair", std::optional<Pair>(Pair { "a", 3 }));
    ASSERT_TRUE(d.record<Pair>("pair").has_value());
    EXPECT_EQ(d.record<Pair>("pair")->count, 3);

    const QJsonValue bad[] = {
        QJsonObject { { "name", "a" } }, // missing key
        QJsonObject { { "name", "a" }, { "count", "3" } }, // wrong kind
        QJsonObject { { "name", "a" }, { "count", 1.5 } }, // not an integer
        QJsonValue(QStringLiteral("text")), // not an object
    };
    for (const QJsonValue& v : bad) {
        // setValue takes these values as they are; the shape is checked only when the value is
        // read as a record.
        d.setValue("pair", v);
        EXPECT_FALSE(d.record<Pair>("pair").has_value());
    }
    d.setValue("pair", QJsonObject { { "name", "a" }, { "count", 2 }, { "extra", true } });
    EXPECT_TRUE(d.record<Pair>("pair").has_value());

    // Storing nullopt takes the key out of the file. The type is spelled out because nullopt gives
    // the compiler nothing to deduce it from.
    d.setRecord<Pair>("pair", std::nullopt);
    EXPECT_FALSE(fileContents().contains("pair"));
}

// An element that does not decode is left out of what is read, and an
// append keeps it in the stored list as it was.
TEST_F(DefaultsTest, ListElementsThatDoNotDecodeAreSkippedAndKept)
{
    Defaults& d = defaults();
    const QJsonValue bad[] = {
        QJsonObject { { "name", "c" } },
        QJsonObject { { "name", "c" }, { "count", "3" } },
        QJsonValue(7),
        QJsonValue(QJsonValue::Null),
        QJsonArray { 1, 2 },
    };
    for (const QJsonValue& element : bad) {
        SCOPED_TRACE(QJsonDocument(QJsonArray { element }).toJson(QJsonDocument::Compact).toStdString());
        // The odd element sits between two good ones, so reading must go on past it: three stored,
        // two read.
        d.setValue("list", QJsonArray { Pair { "a", 1 }.toJson(), element, Pair { "b", 2 }.toJson() });
        const QList<Pair> read = d.list<Pair>("list");
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0].name, "a");
        EXPECT_EQ(read[1].name, "b");

        d.appendToList("list", Pair { "new", 3 });
        // After the append the file holds a, the odd element, b and new: four stored, three of
        // them readable, and the odd one still at index 1.
        d.reload();
        const QJsonArray stored = d.value("list").toArray();
        ASSERT_EQ(stored.size(), 4);
        EXPECT_EQ(stored[1], element);
        EXPECT_EQ(d.list<Pair>("list").size(), 3);
        EXPECT_EQ(d.list<Pair>("list").last().name, "new");
    }
    EXPECT_TRUE(d.list<Pair>("nothing").isEmpty());
    d.appendToList("nothing", Pair { "first", 1 });
    EXPECT_EQ(d.list<Pair>("nothing").size(), 1);
}

namespace {
QByteArray goodFile()
{
    QJsonArray sessions;
    for (int i = 0; i < 18; ++i)
        sessions.append(QJsonObject { { "title", "同声传译" }, { "fileName", QString::number(1700000000 + i) },
            { "models", QJsonArray { QJsonObject { { "sourceText", "你好" }, { "resultText", "hello" } } } } });
    return QJsonDocument(QJsonObject { { "login_user", "alice" }, { "userInfo", QJsonObject { { "userId", "7" } } },
                             { "historys7", sessions }, { "toDayTime", "2024-05-01" } })
        .toJson(QJsonDocument::Indented);
}

QByteArray randomBytesInTheMiddle(QByteArray bytes)
{
    // The fixed seed damages the file in the same way on every run. The 64 bytes are overwritten
    // in place from the middle on, so the input must reach at least that far past it.
    QRandomGenerator random(36);
    for (int i = 0; i < 64; ++i)
        bytes[bytes.size() / 2 + i] = char(random.bounded(256));
    return bytes;
}

QByteArray binary()
{
    QByteArray bytes;
    QRandomGenerator random(7);
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(random.bounded(256)));
    return bytes;
}

QStringList keptCopies()
{
    const QFileInfo info(settingsPath());
    return QDir(info.absolutePath()).entryList({ info.fileName() + ".damaged-*" }, QDir::Files);
}

void removeKeptCopies()
{
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    for (const QString& name : keptCopies())
        QFile::remove(folder + "/" + name);
}
}

// A file that does not read is renamed aside untouched; the program runs on
// defaults, its next write makes a new file and never touches the copy.
TEST_F(DefaultsTest, DamagedFileIsKeptAsideAndNeverOverwritten)
{
    const QByteArray good = goodFile();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "64 random bytes in the middle", randomBytesInTheMiddle(good) },
        { "cut at 60 %", good.left(good.size() * 6 / 10) },
        { "empty", QByteArray() },
        { "binary", binary() },
        { "a list, not an object", "[1, 2, 3]" },
        { "only spaces", "   \n" },
    };
    Defaults& d = defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from the round before would spoil the count of one below.
        removeKeptCopies();
        TestEnv::writeFile(d.filePath(), c.bytes);
        d.reload();

        ASSERT_FALSE(d.keptAsidePath().isEmpty());
        EXPECT_NE(d.keptAsidePath(), d.filePath());
        EXPECT_EQ(keptCopies().size(), 1);
        EXPECT_EQ(TestEnv::readFile(d.keptAsidePath()), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(d.filePath()));
        EXPECT_FALSE(d.string("login_user").has_value());
        EXPECT_TRUE(d.keys().isEmpty());

        const QString kept = d.keptAsidePath();
        d.setString("toDayTime", "2024-05-02");
        EXPECT_EQ(TestEnv::readFile(kept), c.bytes);
        EXPECT_EQ(fileContents().value("toDayTime").toString(), "2024-05-02");
        d.reload();
        // The path tells of the last load only: the file written just now reads well, so it is
        // empty again.
        EXPECT_TRUE(d.keptAsidePath().isEmpty());
        EXPECT_EQ(d.string("toDayTime"), "2024-05-02");
    }

    // The good file itself reads, and is not moved.
    removeKeptCopies();
    TestEnv::writeFile(d.filePath(), good);
    d.reload();
    EXPECT_TRUE(d.keptAsidePath().isEmpty());
    EXPECT_EQ(d.string("login_user"), "alice");
    EXPECT_TRUE(keptCopies().isEmpty());
}

// Damaged twice within the same second: the second copy gets a name of its
// own, the first stays as it was.
TEST_F(DefaultsTest, SecondDamagedFileDoesNotReplaceTheFirstCopy)
{
    Defaults& d = defaults();
    removeKeptCopies();
    TestEnv::writeFile(d.filePath(), "{\"first\":");
    d.reload();
    const QString first = d.keptAsidePath();
    TestEnv::writeFile(d.filePath(), "{\"second\":");
    d.reload();
    const QString second = d.keptAsidePath();
    EXPECT_NE(first, second);
    EXPECT_EQ(TestEnv::readFile(first), "{\"first\":");
    EXPECT_EQ(TestEnv::readFile(second), "{\"second\":");
    EXPECT_EQ(keptCopies().size(), 2);
    removeKeptCopies();
}

// Every write makes a new file and renames it over the old one: the old
// file is never opened for writing (a reader holding it sees it whole), and
// no temporary file stays behind.
TEST_F(DefaultsTest, WritesReplaceTheFileByRename)
{
    Defaults& d = defaults();
    d.setString("a", "1");
    const QString path = d.filePath();
    // An open handle goes on reading the file it was opened on after another has been renamed over
    // its name; writing into the old file in place would show up here.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    const QByteArray before = TestEnv::readFile(path);
    for (int i = 0; i < 3; ++i) {
        // x, y and z in turn, so each write differs from the one before and the last leaves 5000
        // times z.
        d.setString("a", QString(5000, QChar('x' + i)));
        // Each readAll() leaves the position at the end, so it goes back to the start first.
        held.seek(0);
        EXPECT_EQ(held.readAll(), before);
        EXPECT_NE(TestEnv::readFile(path), before);
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be found.
    EXPECT_EQ(
        QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList { "defaults.json" });
    d.reload();
    EXPECT_EQ(d.string("a"), QString(5000, QChar('z')));
}

TEST_F(DefaultsTest, LegacyPasswordInFileIsRemovedAtLoad)
{
    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"login_pwd":"old-secret","login_user":"bob"})");
    file.close();
    // Loading alone rewrites the file without the password; no setting is changed in between, and
    // the other one stays.
    defaults().reload();
    EXPECT_FALSE(fileContents().contains("login_pwd"));
    EXPECT_EQ(defaults().string("login_user"), "bob");
}

// The file sits at <config>/<program>/defaults.json, the place the README
// names, and one an earlier build left in <config>/<organisation>/<program>
// moves there with its contents.
TEST_F(DefaultsTest, FileLivesInTheProgramsConfigFolderAndAnEarlierOneMovesThere)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString expected = config + "/" + QCoreApplication::applicationName() + "/defaults.json";
    EXPECT_EQ(defaults().filePath(), expected);

    const QString legacy = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/defaults.json";
    // The two places differ only when an organisation name is set; without one there would be
    // nothing to move.
    ASSERT_NE(legacy, expected);
    QFile::remove(expected);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(legacy).absolutePath()));
    QFile old(legacy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(R"({"login_user":"kept"})");
    old.close();

    defaults().reload();
    EXPECT_EQ(defaults().string("login_user"), "kept");
    EXPECT_TRUE(QFileInfo::exists(expected));
    EXPECT_FALSE(QFileInfo::exists(legacy));
}
