#include "platform/core/StoredFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry of the folder, hidden ones (temporary files) included.
QStringList everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
}

// Files written in a row land whole under their names, readable by the owner
// only, in a folder made for the owner, and no temporary file stays behind;
// a file written again is replaced whole.
TEST(StoredFolder, WritesEachFileWholeForTheOwnerOnly)
{
    QTemporaryDir home;
    const QString folder = home.filePath("data/corvel/sessions/list");
    StoredFolder stored(folder, "test");
    ASSERT_TRUE(stored.isOpen());
    EXPECT_EQ(QFile::permissions(folder) & 0x0077, 0);
    ASSERT_TRUE(stored.write("a.json", "{\"a\":1}"));
    ASSERT_TRUE(stored.write("b.json", QByteArray(100000, 'b')));
    ASSERT_TRUE(stored.write("a.json", "{\"a\":2}"));
    ASSERT_TRUE(stored.sync());

    EXPECT_EQ(readFile(folder + "/a.json"), "{\"a\":2}");
    EXPECT_EQ(readFile(folder + "/b.json"), QByteArray(100000, 'b'));
    EXPECT_EQ(QFile::permissions(folder + "/a.json") & 0x0077, 0);
    EXPECT_EQ(everything(folder), QStringList({ "a.json", "b.json" }));
}

// holds() is true only for a file of exactly the given bytes.
TEST(StoredFolder, HoldsOnlyTheExactBytes)
{
    QTemporaryDir home;
    StoredFolder stored(home.path(), "test");
    ASSERT_TRUE(stored.write("s.json", "session"));
    QDir(home.path()).mkdir("dir.json");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool holds;
    };
    const Case cases[] = {
        { "s.json", "session", true }, { "s.json", "sessio", false }, // the file is longer
        { "s.json", "session!", false }, // the file is shorter
        { "s.json", "Session", false }, { "s.json", "", false }, { "missing.json", "", false },
        { "dir.json", "", false }, { "../s.json", "session", false }, // only plain names
    };
    for (const Case& c : cases)
        EXPECT_EQ(stored.holds(c.name, c.bytes), c.holds) << c.name << " " << c.bytes.constData();
}

// A write that cannot land leaves what was there as it was, says why and
// leaves no temporary file; names that are not plain file names are refused.
TEST(StoredFolder, AFailedWriteLeavesTheFolderAsItWas)
{
    QTemporaryDir home;
    StoredFolder stored(home.path(), "test");
    ASSERT_TRUE(QDir(home.path()).mkpath("taken.json/inside"));
    for (const QString& name : { QString("taken.json"), QString("../out.json"), QString("a/b.json"), QString("..") }) {
        StoredFile::Failure failure;
        EXPECT_FALSE(stored.write(name, "bytes", &failure)) << name.toStdString();
        EXPECT_NE(failure.error, 0) << name.toStdString();
    }
    EXPECT_EQ(everything(home.path()), QStringList({ "taken.json" }));
    EXPECT_FALSE(QFile::exists(home.filePath("../out.json")));

    // A folder that cannot be made: nothing is written.
    QFile file(home.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    StoredFolder under(home.filePath("plain/sub"), "test");
    EXPECT_FALSE(under.isOpen());
    EXPECT_FALSE(under.write("a.json", "x"));
    EXPECT_FALSE(under.sync());
}
