// What the program writes, on a full and on a read-only disk: the settings
// file, the saved-session store, the first start after the upgrade (the
// moves out of the settings file), the picture history and the exports.
// Each keeps what was stored whole, leaves no temporary file and says that
// it failed. Every test runs itself again in a private mount namespace with
// small tmpfs folders (skipped where the machine gives none).
#include "picture/PictureSaver.h"
#include "platform/core/Defaults.h"
#include "program/ProgramWiring.h"
#include "program/SettingsFileMove.h"
#include "records/PXHistoryListModel.h"
#include "records/PictureHistoryStore.h"
#include "records/PictureImageCodec.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "settings/SessionExporter.h"
#include "support/PrivateMount.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Every file under the folder, hidden ones included, but the filler.
QStringList filesIn(const QString& folder)
{
    QStringList out;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            for (const QString& inner : filesIn(info.filePath()))
                out << info.fileName() + "/" + inner;
        else if (info.fileName() != ".filler")
            out << info.fileName();
    }
    out.sort();
    return out;
}

PXHistoryListModel session(int i)
{
    PXTranslationHistoryDetailsModel line;
    line.time = "2024-05-01 10:00:00";
    line.sourceText = QString("第%1句").arg(i);
    line.resultText = QString("Sentence %1").arg(i);
    PXHistoryListModel m = PXHistoryListModel::makeNow("同声传译", QString::number(1700000000 + i), 0, { line });
    m.timeStr = 1700000000 + i;
    return m;
}

// How a folder is made unwritable: filled to the last byte, or read-only.
enum class Fault { full, readOnly };
const Fault kFaults[] = { Fault::full, Fault::readOnly };

const char* nameOf(Fault fault)
{
    return fault == Fault::full ? "full" : "read-only";
}

int errorOf(Fault fault)
{
    return fault == Fault::full ? ENOSPC : EROFS;
}

void apply(Fault fault, const QString& folder)
{
    if (fault == Fault::full)
        ASSERT_TRUE(PrivateMount::fill(folder));
    else
        ASSERT_TRUE(PrivateMount::setReadOnly(folder, true));
}

// The start-up's move of what the settings hold, to its end; none when it
// did not start or end.
std::optional<bool> runMove(Defaults& defaults)
{
    SettingsFileMove move(defaults);
    std::optional<bool> result;
    QObject::connect(&move, &SettingsFileMove::finished, [&](bool ok) { result = ok; });
    if (!move.start())
        return std::nullopt;
    TestEnv::waitFor([&] { return result.has_value(); }, 60000);
    return result;
}

void undo(Fault fault, const QString& folder)
{
    if (fault == Fault::full)
        PrivateMount::unfill(folder);
    else
        ASSERT_TRUE(PrivateMount::setReadOnly(folder, false));
}

}

class FullDisk : public ::testing::Test {
protected:
    // The config and data folders on their own small file systems.
    void mountFolders(int configKiB, int dataKiB)
    {
        config = QDir::tempPath() + "/mounted-config";
        data = QDir::tempPath() + "/mounted-data";
        ASSERT_TRUE(PrivateMount::mountTmpfs(config, configKiB));
        ASSERT_TRUE(PrivateMount::mountTmpfs(data, dataKiB));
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

TEST_F(FullDisk, TheSettingsFileStaysWholeAndTheUserIsTold)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    mountFolders(64, 64);
    ASSERT_TRUE(defaults.setString("screen_x", "12"));
    const QString path = defaults.filePath();
    for (Fault fault : kFaults) {
        SCOPED_TRACE(nameOf(fault));
        const QByteArray before = readFile(path);
        const QStringList filesBefore = filesIn(config);
        QList<std::pair<QString, int>> failed;
        const QMetaObject::Connection told
            = QObject::connect(&defaults, &Defaults::writeFailed, [&](const QString& file, int error) {
                  failed.append({ file, error });
              });
        apply(fault, config);

        // A small change (it would sit in a write buffer) and a large one.
        const QString small = QString::fromLatin1(nameOf(fault));
        EXPECT_FALSE(defaults.setString("screen_y", small));
        EXPECT_FALSE(defaults.setString("note", QString(20000, 'n')));
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(filesIn(config), filesBefore);
        // Said once, with the reason.
        QObject::disconnect(told);
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.at(0).first, path);
        EXPECT_EQ(failed.at(0).second, errorOf(fault));
        const QString notice = ProgramWiring::settingsNotSavedNotice(path, errorOf(fault));
        EXPECT_TRUE(notice.contains(fault == Fault::full ? "磁盘空间已满" : "磁盘只读")) << notice.toStdString();

        // Room again: the next change writes everything.
        undo(fault, config);
        EXPECT_TRUE(defaults.setString("screen_z", small));
        defaults.reload();
        EXPECT_TRUE(defaults.keptAsidePath().isEmpty());
        EXPECT_EQ(defaults.string("screen_x"), "12");
        EXPECT_EQ(defaults.string("screen_y"), small);
        defaults.remove("note");
    }
}

TEST_F(FullDisk, TheSessionStoreLosesNoSessionAndReportsTheFailedSave)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    mountFolders(256, 256);
    ASSERT_TRUE(PXHistoryListModel::appendToStoredList(defaults, session(1)));
    SavedSessionStore store = PersistKeys::historyListKey(defaults).store();
    for (Fault fault : kFaults) {
        SCOPED_TRACE(nameOf(fault));
        const QJsonArray before = store.elements();
        const QByteArray index = readFile(store.indexPath());
        const QStringList filesBefore = filesIn(data);
        apply(fault, data);

        EXPECT_FALSE(PXHistoryListModel::appendToStoredList(defaults, session(2)));
        EXPECT_FALSE(PersistKeys::historyListKey(defaults).write({}));
        EXPECT_EQ(readFile(store.indexPath()), index);
        EXPECT_EQ(filesIn(data), filesBefore);
        undo(fault, data);
        SavedSessionStore::newRun();
        EXPECT_EQ(store.elements(), before);
    }
    // With room again the save goes through.
    EXPECT_TRUE(PXHistoryListModel::appendToStoredList(defaults, session(2)));
    EXPECT_EQ(store.elements().size(), 2);
}

// The first start after the upgrade on a full (or read-only) data disk: the
// list stays in the settings file, whole; the next start with room moves it.
TEST_F(FullDisk, TheFirstStartAfterTheUpgradeKeepsEverySession)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    mountFolders(2048, 64);
    QJsonArray old;
    for (int i = 0; i < 300; ++i)
        old.append(session(i).toJson());
    const QString key = PersistKeys::historyListKey(defaults).key;
    ASSERT_TRUE(defaults.setValue(key, old));
    const QByteArray settings = readFile(defaults.filePath());
    for (Fault fault : kFaults) {
        SCOPED_TRACE(nameOf(fault));
        if (fault == Fault::readOnly) {
            ASSERT_TRUE(PrivateMount::setReadOnly(data, true));
        }
        // On a full disk part of the list fits: the files that were written
        // stay as they are for the next start.
        EXPECT_EQ(runMove(defaults), false);
        EXPECT_TRUE(SettingsFileMove::failedText().contains("仍完整保留"));
        EXPECT_EQ(readFile(defaults.filePath()), settings);
        defaults.reload();
        EXPECT_EQ(defaults.value(key), QJsonValue(old));
        // A use of the store meanwhile moves nothing either.
        PersistKeys::historyListKey(defaults).store().entries();
        EXPECT_EQ(defaults.value(key), QJsonValue(old));
        if (fault == Fault::readOnly) {
            ASSERT_TRUE(PrivateMount::setReadOnly(data, false));
        }
    }
    ASSERT_TRUE(PrivateMount::resize(data, 8192));
    EXPECT_EQ(runMove(defaults), true);
    EXPECT_EQ(PersistKeys::historyListKey(defaults).store().elements(), old);
    defaults.reload();
    EXPECT_FALSE(defaults.contains(key));
}

TEST_F(FullDisk, ThePictureHistoryKeepsItsListAndLeavesNoPictures)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    mountFolders(256, 256);
    QImage sent(64, 48, QImage::Format_RGB32);
    sent.fill(Qt::red);
    QImage translated(64, 48, QImage::Format_RGB32);
    translated.fill(Qt::blue);
    PictureHistoryModel record;
    record.timeStr = 1700000000.5;
    record.title = "1700000000.5";
    record.time = "2024-05-01 10:00:00";
    ASSERT_TRUE(PictureHistoryStore::append(defaults, record, sent, translated));
    const QJsonValue list = defaults.value(PictureHistoryStore::key(defaults));
    // Each folder in its turn: the pictures' and the settings'.
    for (const QString& folder : { data, config }) {
        for (Fault fault : kFaults) {
            SCOPED_TRACE(std::string(nameOf(fault)) + " " + folder.toStdString());
            const QStringList filesBefore = filesIn(data);
            apply(fault, folder);
            PictureHistoryModel next = record;
            next.timeStr += 1;
            next.title = "1700000001.5";
            EXPECT_FALSE(PictureHistoryStore::append(defaults, next, sent, translated));
            // A delete changes the list in the settings file only.
            if (folder == config) {
                EXPECT_FALSE(PictureHistoryStore::remove(defaults, record));
            }
            undo(fault, folder);
            EXPECT_EQ(filesIn(data), filesBefore);
            defaults.reload();
            EXPECT_EQ(defaults.value(PictureHistoryStore::key(defaults)), list);
            EXPECT_EQ(PictureHistoryStore::rows(defaults).count(), 1);
        }
    }
    EXPECT_FALSE(PictureHistoryStore::notSavedMessage().isEmpty());
}

// A text, picture or sound export to a full or read-only folder: false (the
// caller shows its failure alert), the file of that name as it was.
TEST_F(FullDisk, ExportsToAFullFolderFailAndLeaveTheOldFile)
{
    if (!PrivateMount::inside()) {
        PRIVATE_MOUNT_RERUN();
        return;
    }
    mountFolders(64, 64);
    const QString out = QDir::tempPath() + "/mounted-exports";
    ASSERT_TRUE(PrivateMount::mountTmpfs(out, 128));
    // A one-second recording on a disk with room.
    const QString recording = QDir::tempPath() + "/1700000000.caf";
    SF_INFO info {};
    info.samplerate = 16000;
    info.channels = 1;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(recording).constData(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> samples(16000, 1000);
    sf_writef_short(f, samples.data(), sf_count_t(samples.size()));
    sf_close(f);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QByteArray png = PictureImageCodec::png(picture);

    const struct {
        const char* what;
        QString name;
        std::function<bool(const QString&)> write;
    } exports[] = {
        { "text", "1700000000.txt",
            [](const QString& p) { return SessionExporter::writeText(p, QByteArray(1000, 't')); } },
        { "picture", "1700000000.png", [&](const QString& p) { return PictureSaver::write(p, png); } },
        { "sound", "1700000000.wav", [&](const QString& p) { return SessionExporter::writeWav(recording, p); } },
    };
    for (const auto& e : exports) {
        for (Fault fault : kFaults) {
            SCOPED_TRACE(std::string(e.what) + " " + nameOf(fault));
            const QString target = out + "/" + e.name;
            writeFile(target, "earlier export");
            apply(fault, out);
            EXPECT_FALSE(e.write(target));
            undo(fault, out);
            EXPECT_EQ(readFile(target), "earlier export");
            EXPECT_EQ(filesIn(out), QStringList { e.name });
            // With room the export writes the whole file.
            EXPECT_TRUE(e.write(target));
            EXPECT_NE(readFile(target), "earlier export");
            QFile::remove(target);
        }
    }
}
