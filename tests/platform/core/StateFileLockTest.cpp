#include "platform/core/StateFileLock.h"

#include "support/PrivateMount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// The owner of a state file holds its lock; another holder (another open of
// the lock file, as another process makes) cannot take it until the owner
// lets go or ends.
TEST(StateFileLock, OneHolderAtATimeAndTheLockGoesWithItsProcess)
{
    QTemporaryDir dir;
    const QString state = dir.filePath("state/corvel/audio-routing.json");
    StateFileLock owner(state);
    StateFileLock other(state);
    ASSERT_TRUE(owner.tryLock());
    EXPECT_TRUE(owner.tryLock());
    EXPECT_FALSE(owner.isHeldElsewhere());
    EXPECT_FALSE(other.tryLock());
    EXPECT_TRUE(other.isHeldElsewhere());
    EXPECT_EQ(QFile::permissions(owner.lockPath()) & 0x0077, 0);
    owner.unlock();
    EXPECT_FALSE(other.isHeldElsewhere());
    EXPECT_TRUE(other.tryLock());
    other.unlock();

    // Another process holds it while it runs and lets go when it ends.
    QProcess holder;
    // -o: the lock stays with flock itself, not with the command it runs.
    holder.start("flock", { "-n", "-o", owner.lockPath(), "sleep", "30" });
    ASSERT_TRUE(holder.waitForStarted());
    bool held = false;
    for (int i = 0; i < 100 && !held; ++i) {
        held = other.isHeldElsewhere();
        if (!held)
            QThread::msleep(20);
    }
    EXPECT_TRUE(held);
    holder.kill();
    holder.waitForFinished();
    // The command flock had just started may still close its copy.
    bool taken = false;
    for (int i = 0; i < 100 && !taken; ++i) {
        taken = other.tryLock();
        if (!taken)
            QThread::msleep(20);
    }
    EXPECT_TRUE(taken);
}

TEST(StateFileLock, ALockFileThatIsNotAPlainFileOfThisUserIsNotUsed)
{
    QTemporaryDir dir;
    const QString state = dir.filePath("recording.json");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), state + ".lock"));
    StateFileLock lock(state);
    EXPECT_FALSE(lock.tryLock());
    EXPECT_TRUE(lock.isHeldElsewhere());
    EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
}

// A lock that cannot be made is not taken for another running copy's: the
// refusal says which it was, and for a lock file that cannot be made, its
// path and the error.
TEST(StateFileLock, ALockFileThatCannotBeMadeIsToldApartFromAHeldOne)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath("state");
    ASSERT_TRUE(PrivateMount::mountTmpfs(folder, 64));
    const QString state = folder + "/audio-routing.json";
    StateFileLock owner(state);
    StateFileLock other(state);
    ASSERT_TRUE(owner.tryLock());
    EXPECT_FALSE(other.tryLock());
    EXPECT_EQ(other.refusal(), StateFileLock::Refusal::held);
    owner.unlock();
    QFile::remove(owner.lockPath());

    ASSERT_TRUE(PrivateMount::setReadOnly(folder, true));
    EXPECT_FALSE(other.tryLock());
    EXPECT_EQ(other.refusal(), StateFileLock::Refusal::unusable);
    EXPECT_TRUE(other.refusalText().contains(other.lockPath())) << other.refusalText().toStdString();
    EXPECT_TRUE(other.refusalText().contains("Read-only file system")) << other.refusalText().toStdString();
}
