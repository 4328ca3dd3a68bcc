/*
 * Exercises path splitting and joining, file and resource lookup, date parsing and formatting,
 * random text, and a registry that creates objects by class name. The file checks write into a
 * temporary folder, while the resource checks need close.svg to be present in the Qt resources.
 * Registry entries outlive the test that adds them, so that test follows a fixed order: register,
 * look up, create, unregister.
 */
#include "text/standalone/StringPaths.h"

#include "platform/core/AppInfo.h"
#include "support/TestEnv.h"
#include "text/standalone/ClassRegistry.h"
#include "text/standalone/RandomText.h"
#include "text/standalone/StringDates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StringPaths, PathPieces)
{
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
        const char* withoutLast;
        const char* withoutExtension;
    };
    // A trailing slash is ignored, so /tmp/lock/ ends in "lock", and the root is both its own last
    // component and its own parent. Only the last dot starts the extension: a.tar.gz splits into
    // a.tar and gz. A bare name has an empty parent, not ".".
    const QList<Case> cases = {
        { "/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp", "/tmp/scratch" },
        { "/tmp/lock/", "lock", "", "/tmp", "/tmp/lock" },
        { "/tmp", "tmp", "", "/", "/tmp" },
        { "/", "/", "", "/", "/" },
        { "a.tar.gz", "a.tar.gz", "gz", "", "a.tar" },
        { "", "", "", "", "" },
    };
    for (const Case& c : cases) {
        const QString p = QString::fromLatin1(c.path);
        EXPECT_EQ(StringPaths::lastPathComponent(p), c.last) << c.path;
        EXPECT_EQ(StringPaths::pathExtension(p), c.extension) << c.path;
        EXPECT_EQ(StringPaths::deletingLastPathComponent(p), c.withoutLast) << c.path;
        EXPECT_EQ(StringPaths::deletingPathExtension(p), c.withoutExtension) << c.path;
    }
    EXPECT_EQ(StringPaths::appendingPathComponent("/tmp", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(StringPaths::appendingPathComponent("/tmp/", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(StringPaths::appendingPathComponent("/", "a.txt"), "/a.txt");
    EXPECT_EQ(StringPaths::appendingPathComponent("", "a.txt"), "a.txt");
    // The new extension is added after the old one, not put in its place.
    EXPECT_EQ(StringPaths::appendingPathExtension("/tmp/a.old", "tiff"), "/tmp/a.old.tiff");
    // A slash in the extension would create another path component, so the path comes back
    // unchanged.
    EXPECT_EQ(StringPaths::appendingPathExtension("/tmp/a", "x/y"), "/tmp/a");
    // Here the leading and trailing slashes each leave an empty part, whereas lastPathComponent
    // skips the trailing one.
    EXPECT_EQ(StringPaths::pathComponents("/a/b/"), (QStringList { "", "a", "b", "" }));
    EXPECT_EQ(StringPaths::url("https://x.y/z")->host(), "x.y");
    EXPECT_FALSE(StringPaths::url("").has_value());
    // QUrl's toString shows the space decoded; the encoded form of the URL has %20.
    EXPECT_EQ(StringPaths::fileURL("/tmp/a b").toString(), "file:///tmp/a b");
}

TEST(StringPaths, FilesAndResources)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("five.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    // Closing flushes QFile's buffer; before that, the size on disk could still be 0.
    file.close();
    EXPECT_EQ(StringPaths::fileSize(path), quint64(5));
    EXPECT_FALSE(StringPaths::fileSize(dir.filePath("missing")).has_value());
    EXPECT_FALSE(StringPaths::documentsDirectoryPath().isEmpty());
    // QFile doesn't expand ~, so the path has to arrive already resolved.
    EXPECT_FALSE(StringPaths::documentsDirectoryPath().startsWith('~'));

    const std::optional<QString> close = StringPaths::bundleResourcePath("close.svg");
    // Stops the test here, since the next line dereferences the optional.
    ASSERT_TRUE(close.has_value());
    EXPECT_TRUE(close->startsWith(":/"));
    EXPECT_TRUE(StringPaths::bundleResourceText("close.svg")->contains("<svg"));
    EXPECT_FALSE(StringPaths::bundleResourcePath("no-such-resource.svg").has_value());
    EXPECT_FALSE(StringPaths::bundleResourceData("no-such-resource.svg").has_value());
    EXPECT_EQ(StringPaths::localized("确定"), "确定");
}

TEST(StringDates, ParsesTrimmedDateTimesInTheLocalZone)
{
    // The leading space and the trailing newline are trimmed before the format is matched.
    const std::optional<QDateTime> d = StringDates::dateTime(" 2023-12-14 16:05:09\n");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(d->date(), QDate(2023, 12, 14));
    EXPECT_EQ(d->time(), QTime(16, 5, 9));
    EXPECT_FALSE(StringDates::dateTime("2023/12/14 16:05:09").has_value());
    EXPECT_FALSE(StringDates::dateTime("").has_value());
    EXPECT_EQ(StringDates::date("2023-12-14", "yyyy-MM-dd")->date(), QDate(2023, 12, 14));
    EXPECT_EQ(StringDates::dateTimeText(*d), "2023-12-14 16:05:09");
    EXPECT_EQ(StringDates::dayText(*d), "2023-12-14");
    // 1500 milliseconds give 1.5, so fractions of a second are kept and not cut to 1.
    EXPECT_EQ(StringDates::secondsSince1970(QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC)), 1.5);
}

TEST(RandomText, LengthAndAlphabet)
{
    // A zero or negative length, or an empty alphabet, gives empty text.
    EXPECT_EQ(RandomText::randomDigits(0), "");
    EXPECT_EQ(RandomText::randomDigits(-3), "");
    EXPECT_EQ(RandomText::randomString(4, ""), "");
    const QString digits = RandomText::randomDigits(6);
    ASSERT_EQ(digits.size(), 6);
    for (const QChar c : digits)
        EXPECT_TRUE(c >= '0' && c <= '9');
    // With an even pick among three characters, the chance that a given one is missing after 200
    // draws is (2/3)^200, about 10^-35, so comparing with the full set is stable. 😀 takes two
    // QChars; picking by QChar would put broken halves in the set.
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(RandomText::randomString(1, QStringLiteral("ab😀")));
    EXPECT_EQ(seen, (QSet<QString> { "a", "b", QStringLiteral("😀") }));
}

TEST(ClassRegistry, LooksUpClassesByTheirQualifiedName)
{
    // Each part is preceded by its length: 3 for App, 6 for HomeVC.
    EXPECT_EQ(ClassRegistry::qualifiedName("App", "HomeVC"), "_TtC3App6HomeVC");
    const QString name = ClassRegistry::qualifiedName("ProbeVC");
    ASSERT_FALSE(name.isEmpty());
    // The one-argument form puts the bundle name in the module's place; 7 is the length of
    // ProbeVC.
    EXPECT_EQ(name, "_TtC" + QString::number(AppInfo::bundleName().size()) + AppInfo::bundleName() + "7ProbeVC");
    EXPECT_FALSE(ClassRegistry::classFromName("ProbeVC").has_value());
    // Registration takes the qualified name but the lookups pass the short one, so classFromName
    // has to reach the same name that qualifiedName builds.
    ClassRegistry::registerClass(name, [] {
        auto* o = new QObject();
        o->setObjectName("probe");
        return o;
    });
    const std::optional<ClassRegistry::Factory> factory = ClassRegistry::classFromName("ProbeVC");
    ASSERT_TRUE(factory.has_value());
    // The factory returns a new object without a parent, so the caller owns it and must free it.
    std::unique_ptr<QObject> made((*factory)());
    EXPECT_EQ(made->objectName(), "probe");
    // Without this, the check before registration would fail if the test ran again in the same
    // process.
    ClassRegistry::unregisterClass(name);
    EXPECT_FALSE(ClassRegistry::classFromName("ProbeVC").has_value());
}
