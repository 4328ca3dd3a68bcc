// What the picture history and the saved-session list write: files only
// their owner may read, in folders only the owner may enter; and a write
// that fails, on a full or read-only disk, leaves every stored file as it
// was. The test runs itself again in a private mount namespace with small
// tmpfs folders (skipped where the machine gives none).
#include "platform/core/Defaults.h"
#include "records/PXHistoryListModel.h"
#include "records/PictureHistoryStore.h"
#include "records/SavedSessionList.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "support/PictureRecords.h"
#include "support/PrivateMount.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Every file under the folder (hidden ones included, the filler of a full
// disk left out) with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() == ".filler")
            continue;
        QFile file(path);
        out.insert(QDir(root).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "<unread>");
    }
    return out;
}

PXHistoryListModel session(int i)
{
    PXTranslationHistoryDetailsModel line;
    line.time = "2024-05-01 10:00:00";
    line.sourceText = QString("第%1句").arg(i);
    PXHistoryListModel m = PXHistoryListModel::makeNow("同声传译", QString::number(1700000000 + i), 0, { line });
    m.timeStr = 1700000000 + i;
    return m;
}

PictureHistoryModel pictureRecord(int i)
{
    PictureHistoryModel r = PictureTest::record(1700000000 + i, QString::number(1700000000 + i) + ".5");
    r.oldImgage.clear();
    r.newImgage.clear();
    return r;
}

bool appendPicture(Defaults& defaults, int i)
{
    return PictureHistoryStore::append(
        defaults, pictureRecord(i), PictureTest::picture(30, 20, Qt::red), PictureTest::picture(30, 20, Qt::blue))
        .has_value();
}

bool removeNewestSession(Defaults& defaults)
{
    return SavedSessionList::removeShownOutcome(defaults, SavedSessionList::loadRows(defaults), 0)
        == SavedSessionList::Removal::removed;
}

const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

}

class StoreWrites : public ::testing::Test {
protected:
    void mountFolders()
    {
        config = QDir::tempPath() + "/mounted-config";
        data = QDir::tempPath() + "/mounted-data";
        ASSERT_TRUE(PrivateMount::mountTmpfs(config, 256));
        ASSERT_TRUE(PrivateMount::mountTmpfs(data, 256));
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        qputenv("XDG_DATA_HOME", data.toUtf8());
        TestEnv::resetDefaults(defaults);
        UserBaseModel user;
        user.userId = "u1";
        UserBaseModel::store(defaults, user);
    }

    Defaults defaults;
    QString config;
    QString data;
};

TEST_F(StoreWrites, AWriteLeavesOwnerOnlyFilesAndAFailedOneLeavesTheOldFilesWhole)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    ASSERT_NO_FATAL_FAILURE(mountFolders());
    enum class Fault { full, readOnly };
    struct Case {
        const char* name;
        // The folder whose file system fails: the settings' or the data's.
        bool inConfig;
        // What the n-th write needs stored first, then the write itself.
        std::function<bool(int)> prepare;
        std::function<bool(int)> write;
    };
    const auto nothing = [](int) { return true; };
    const auto appendSession = [this](int i) { return PXHistoryListModel::appendToStoredList(defaults, session(i)); };
    const auto addPicture = [this](int i) { return appendPicture(defaults, i); };
    const auto removePicture = [this](int i) { return PictureHistoryStore::remove(defaults, pictureRecord(i)); };
    const Case cases[] = {
        { "picture history append, pictures", false, nothing, addPicture },
        { "picture history append, list", true, nothing, addPicture },
        { "picture history remove", true, addPicture, removePicture },
        { "saved session append", false, nothing, appendSession },
        { "saved session delete", false, appendSession, [this](int) { return removeNewestSession(defaults); } },
    };
    int n = 0;
    for (const Case& c : cases) {
        for (Fault fault : { Fault::full, Fault::readOnly }) {
            SCOPED_TRACE(std::string(c.name) + (fault == Fault::full ? ", full" : ", read-only"));
            ++n;
            ASSERT_TRUE(c.prepare(n));
            ASSERT_TRUE(c.write(n));
            // Every stored file is the owner's alone, in folders only the
            // owner enters.
            for (const QString& root : { config, data }) {
                for (const QString& name : filesUnder(root).keys()) {
                    const QFileInfo info(root + "/" + name);
                    EXPECT_EQ(info.permissions() & kOthers, QFileDevice::Permissions()) << name.toStdString();
                    EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & kOthers, QFileDevice::Permissions())
                        << name.toStdString();
                }
            }

            ++n;
            ASSERT_TRUE(c.prepare(n));
            const QString folder = c.inConfig ? config : data;
            const QMap<QString, QByteArray> configBefore = filesUnder(config);
            const QMap<QString, QByteArray> dataBefore = filesUnder(data);
            if (fault == Fault::full)
                ASSERT_TRUE(PrivateMount::fill(folder));
            else
                ASSERT_TRUE(PrivateMount::setReadOnly(folder, true));
            EXPECT_FALSE(c.write(n));
            if (fault == Fault::full)
                PrivateMount::unfill(folder);
            else
                ASSERT_TRUE(PrivateMount::setReadOnly(folder, false));
            // The files as they were: none changed, none left half written.
            EXPECT_EQ(filesUnder(config), configBefore);
            EXPECT_EQ(filesUnder(data), dataBefore);
            defaults.reload();
            SavedSessionStore::newRun();
        }
    }
}
