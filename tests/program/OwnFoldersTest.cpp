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
    // The pictures' disk cache makes its own folders inside its folder,
    // which is the program's and lets nobody else in.
    const QString images = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/images";
    QStringList folders { root };
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString folder = it.next();
        if (!folder.startsWith(images + "/"))
            folders << folder;
    }
    EXPECT_TRUE(folders.contains(images)) << folders.join(' ').toStdString();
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
