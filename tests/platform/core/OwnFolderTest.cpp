#include "platform/core/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// The folder's permission bits; -1 when it is not there.
int mode(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}
}

// Every folder made for the program is its owner's alone, the missing ones
// above it too; folders that were there keep what they had, unless the
// folder itself is one that holds only the program's files.
TEST(OwnFolder, MakesEachMissingFolderForItsOwnerOnlyAndLeavesTheOthers)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("share");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);

    const QString deep = shared + "/corvel/sessions/historys7";
    ASSERT_TRUE(OwnFolder::make(deep));
    EXPECT_EQ(mode(shared), 0755);
    for (const QString& made : { shared + "/corvel", shared + "/corvel/sessions", deep })
        EXPECT_EQ(mode(made), 0700) << made.toStdString();
    // Made already: true, and nothing changes.
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0750), 0);
    EXPECT_TRUE(OwnFolder::make(deep));
    EXPECT_EQ(mode(deep), 0750);
    EXPECT_TRUE(OwnFolder::makeOwnerOnly(deep));
    EXPECT_EQ(mode(deep), 0700);
    EXPECT_EQ(mode(shared), 0755);

    // A file where a folder goes.
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(OwnFolder::make(dir.filePath("plain")));
    EXPECT_FALSE(OwnFolder::make(dir.filePath("plain/below")));
    EXPECT_FALSE(OwnFolder::makeOwnerOnly(dir.filePath("plain")));
    EXPECT_FALSE(OwnFolder::make(QString()));
}
