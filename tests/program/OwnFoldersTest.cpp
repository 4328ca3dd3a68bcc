// The folders the program makes for itself, its settings, data, state and
// cache folders and those above them that were missing, are its user's
// alone (0700), like everything in them.
#include "kit/RemoteImageLoader.h"
#include "platform/core/Defaults.h"
#include "platform/core/StateFileLock.h"
#include "program/UnfinishedRecording.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(OwnFolders, EveryFolderTheProgramMakesIsItsUsersAlone)
{
    QTemporaryDir dir;
    // Nothing of the base folders is there yet.
    const QString root = dir.filePath("home/.local");
    const char* const names[] = { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" };
    QByteArray before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = qgetenv(names[i]);
        qputenv(names[i], (root + "/" + QString::fromLatin1(names[i]).section('_', 1, 1).toLower()).toUtf8());
    }
    {
        Defaults defaults;
        UserBaseModel user;
        user.userId = QStringLiteral("u5");
        UserBaseModel::store(defaults, user);
        ASSERT_TRUE(PersistKeys::historyListKey(defaults).append(
            PXHistoryListModel::makeNow(QStringLiteral("同声传译"), QStringLiteral("1700000000"), 0, {})));
        StateFileLock lock(UnfinishedRecording::sessionNotePath(QStringLiteral("1700000000")));
        ASSERT_TRUE(lock.tryLock());
        RemoteImageLoader images;
    }
    // The pictures' disk cache makes its own folders inside its folder:
    // they are the user's alone too.
    const QString images = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/images";
    QStringList folders { root };
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    EXPECT_TRUE(folders.contains(images)) << folders.join(' ').toStdString();
    EXPECT_FALSE(folders.filter(images + "/").isEmpty()) << "the cache made no folders of its own";
    EXPECT_GE(folders.size(), 9) << folders.join(' ').toStdString();
    for (const QString& folder : folders) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder.toStdString();
    }
    for (int i = 0; i < 4; ++i)
        qputenv(names[i], before[i]);
    SavedSessionStore::newRun();
}

// A picture cache an earlier version left, its folders open to others
// (0755), is the user's alone from the next start on; a link in it is not
// followed.
TEST(OwnFolders, APictureCacheLeftOpenByAnEarlierVersionIsClosed)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    const QString images = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/images";
    const QStringList open { images, images + "/data8", images + "/data8/a", images + "/prepared" };
    for (const QString& folder : open) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(elsewhere.path(), images + "/data8/link"));
    {
        RemoteImageLoader loader;
    }
    for (const QString& folder : open) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder.toStdString();
    }
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(elsewhere.path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u) << "a folder a link leads to is not the cache's";
    qputenv("XDG_CACHE_HOME", before);
}
