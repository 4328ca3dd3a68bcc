// A session whose record cannot be saved keeps its recording note until a
// save succeeds: each session's note has the session's own name (the next
// session's note does not replace it), and the next start saves the record
// kept beside the recording, or in the note when the recording's disk took
// nothing more, with its lines.
#include "platform/core/Defaults.h"
#include "program/UnfinishedRecording.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionList.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "speech/LiveFakes.h"
#include "speech/session/LiveRowsJournal.h"
#include "speech/session/LiveSession.h"
#include "speech/session/SubtitleRows.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class UnsavedSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedState = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
        TestEnv::resetDefaults(defaults);
        UserBaseModel user;
        user.userId = QStringLiteral("u9");
        UserBaseModel::store(defaults, user);
        recorder = std::make_shared<LiveFakes::Recorder>(&log, dir.path());
        LiveSession::Parts parts;
        parts.engines = [this](LiveEngineKind kind) {
            auto e = std::make_unique<LiveFakes::Engine>(kind, &log);
            engine = e.get();
            return e;
        };
        parts.route = std::make_shared<LiveFakes::Route>(&log);
        parts.frames = std::make_shared<LiveFakes::Frames>(&log);
        parts.recorder = recorder;
        parts.translator = std::make_shared<LiveFakes::Translator>();
        session = std::make_unique<LiveSession>(defaults);
        session->setParts(parts);
        UnfinishedRecording::watch(*session, defaults, dir.path());
    }
    void TearDown() override
    {
        endProcess();
        QFile::remove(SavedSessionStore::rootFolder());
        qputenv("XDG_STATE_HOME", savedState);
    }

    // The process ends here: the records in its memory go with it.
    void endProcess()
    {
        if (session)
            session->stop();
        session.reset();
    }

    // The sessions folder cannot be made: a file stands where it goes, as
    // on a data folder that is full.
    static void blockSessionStore()
    {
        const QString root = SavedSessionStore::rootFolder();
        QDir().mkpath(QFileInfo(root).absolutePath());
        QFile blocker(root);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    static void freeSessionStore() { QFile::remove(SavedSessionStore::rootFolder()); }

    QList<PXHistoryListModel> stored() { return PersistKeys::historyListKey(defaults).read(); }

    // One session with one line; its recording's name.
    QString runSession(const QString& text)
    {
        LiveSessionConfig config;
        config.historyTitle = QStringLiteral("同声传译(麦克风)(超精)");
        EXPECT_TRUE(session->start(config, &rows));
        EXPECT_TRUE(TestEnv::waitFor([&] { return session->state() == LiveSessionState::running; }));
        const QString fileName = session->fileName();
        EXPECT_TRUE(QFile::exists(UnfinishedRecording::sessionNotePath(fileName)));
        engine->delegate->engineResult(text, text + QStringLiteral("!"), true);
        EXPECT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
        session->stop();
        return fileName;
    }

    QTemporaryDir dir;
    Defaults defaults;
    QByteArray savedState;
    LiveFakes::Log log;
    std::shared_ptr<LiveFakes::Recorder> recorder;
    LiveFakes::Engine* engine = nullptr;
    std::unique_ptr<LiveSession> session;
    SubtitleRows rows;
};

}

TEST_F(UnsavedSession, KeepsItsNoteAndIsSavedWithItsLinesAtTheNextStart)
{
    // The sessions folder cannot be made: a file stands where it goes.
    const QString root = SavedSessionStore::rootFolder();
    QDir().mkpath(QFileInfo(root).absolutePath());
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString first = runSession(QStringLiteral("first"));
    EXPECT_TRUE(session->saveFailed());
    EXPECT_TRUE(QFile::exists(UnfinishedRecording::sessionNotePath(first)));
    EXPECT_TRUE(QFile::exists(dir.filePath(first + ".json")));

    // A later session in the same run that saves as usual leaves the kept
    // note alone.
    QFile::remove(root);
    TestEnv::spin(1100);
    const QString second = runSession(QStringLiteral("second"));
    ASSERT_NE(second, first);
    EXPECT_FALSE(session->saveFailed());
    EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionNotePath(second)));
    EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionRowsPath(second)));
    EXPECT_TRUE(QFile::exists(UnfinishedRecording::sessionNotePath(first)));

    // The next start saves the first session with its line.
    endProcess();
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::saved);
    const QList<PXHistoryListModel> stored = PersistKeys::historyListKey(defaults).read();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].fileName, first);
    EXPECT_EQ(stored[1].title, "同声传译(麦克风)(超精)");
    ASSERT_EQ(stored[1].models.size(), 1);
    EXPECT_EQ(stored[1].models[0].sourceText, "first");
    EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionNotePath(first)));
    EXPECT_FALSE(QFile::exists(dir.filePath(first + ".json")));
    EXPECT_TRUE(QFile::exists(recorder->path(first)));

    // Once saved, a further start finds nothing to do.
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::none);
    EXPECT_EQ(PersistKeys::historyListKey(defaults).read().size(), 2);
}

// While the store still cannot be written, the next start keeps the note and
// the record for the start after.
TEST_F(UnsavedSession, ANoteWhoseSaveFailsAgainStaysForTheStartAfter)
{
    const QString root = SavedSessionStore::rootFolder();
    QDir().mkpath(QFileInfo(root).absolutePath());
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString name = runSession(QStringLiteral("only"));
    endProcess();

    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::none);
    EXPECT_TRUE(QFile::exists(UnfinishedRecording::sessionNotePath(name)));
    EXPECT_TRUE(QFile::exists(dir.filePath(name + ".json")));

    QFile::remove(root);
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::saved);
    ASSERT_EQ(PersistKeys::historyListKey(defaults).read().size(), 1);
}

// The recording's disk is full as well: nothing can go beside the
// recording, so the record, with every line, waits in the session's note in
// the state folder (the user is told where), and the next start saves it.
TEST_F(UnsavedSession, ARecordThatCannotGoBesideTheRecordingWaitsInTheNote)
{
    const QString root = SavedSessionStore::rootFolder();
    QDir().mkpath(QFileInfo(root).absolutePath());
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList warnings;
    QObject::connect(session.get(), &LiveSession::warning, [&](quint64, const QString& text) { warnings << text; });

    LiveSessionConfig config;
    config.historyTitle = QStringLiteral("同声传译(系统声音)");
    ASSERT_TRUE(session->start(config, &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session->state() == LiveSessionState::running; }));
    const QString name = session->fileName();
    recorder->diskFull = true;
    for (int i = 1; i <= 4; ++i)
        engine->delegate->engineResult(QString("第%1句").arg(i), QString("sentence %1").arg(i), true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 4; }));
    session->stop();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !session->isActive(); }));
    EXPECT_TRUE(session->saveFailed());
    EXPECT_FALSE(QFile::exists(dir.filePath(name + ".json")));
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.last().contains(QFileInfo(UnfinishedRecording::sessionNotePath(name)).fileName()))
        << warnings.last().toStdString();

    // The process ends here (the rows in memory go with it); the next start
    // has room for the list.
    endProcess();
    QFile::remove(root);
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::saved);
    const QList<PXHistoryListModel> stored = PersistKeys::historyListKey(defaults).read();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].fileName, name);
    EXPECT_EQ(stored[0].title, "同声传译(系统声音)");
    ASSERT_EQ(stored[0].models.size(), 4);
    EXPECT_EQ(stored[0].models[3].sourceText, "第4句");
    EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionNotePath(name)));
}

// A session that could not be saved, saved later with "重试": what was kept
// for it (its note, the journal of its rows, the record beside its
// recording) goes at once, so a start after the user deleted it does not
// bring it back. Until then another start leaves it alone: this process
// still holds it.
TEST_F(UnsavedSession, ASessionSavedByRetryIsSettledAndOnceDeletedNeverComesBack)
{
    blockSessionStore();
    const QString name = runSession(QStringLiteral("only"));
    ASSERT_TRUE(session->saveFailed());
    const QString note = UnfinishedRecording::sessionNotePath(name);
    const QStringList kept { note, UnfinishedRecording::sessionRowsPath(name), dir.filePath(name + ".json") };
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(LiveRowsJournal::read(UnfinishedRecording::sessionRowsPath(name)).size(), 1);

    freeSessionStore();
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::ownerRunning);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(QFile::exists(note));

    ASSERT_TRUE(session->retrySave());
    ASSERT_EQ(stored().size(), 1);
    for (const QString& path : kept)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFile::exists(note + ".lock"));
    EXPECT_TRUE(QFile::exists(recorder->path(name)));

    // The user deletes it from the saved-session list.
    const SavedSessionRows shown = SavedSessionList::loadRows(defaults);
    ASSERT_TRUE(SavedSessionList::removeShown(defaults, shown, 0));
    endProcess();
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::none);
    EXPECT_TRUE(stored().isEmpty());
}

// "另存为…" writes a copy where the user chose; the session still waits for
// its save in the list, and a quit leaves it to the next start, which saves
// it once. The file that keeps it until then is not written over.
TEST_F(UnsavedSession, ACopySavedElsewhereLeavesTheSessionToBeSavedOnceAtTheNextStart)
{
    blockSessionStore();
    const QString name = runSession(QStringLiteral("copied"));
    ASSERT_TRUE(session->saveFailed());
    const QString beside = dir.filePath(name + ".json");
    const QByteArray keptBytes = TestEnv::readFile(beside);
    ASSERT_FALSE(keptBytes.isEmpty());
    EXPECT_TRUE(session->isKeptUnsavedFile(beside));
    EXPECT_FALSE(session->saveUnsavedTo(beside));
    EXPECT_EQ(TestEnv::readFile(beside), keptBytes);

    ASSERT_TRUE(QDir(dir.path()).mkpath("chosen"));
    const QString copy = dir.filePath("chosen/会话记录-" + name + ".json");
    EXPECT_FALSE(session->isKeptUnsavedFile(copy));
    ASSERT_TRUE(session->saveUnsavedTo(copy));
    EXPECT_TRUE(session->unsavedRecord().has_value());
    EXPECT_TRUE(QFile::exists(UnfinishedRecording::sessionNotePath(name)));

    endProcess();
    freeSessionStore();
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::saved);
    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::none);
    const QList<PXHistoryListModel> saved = stored();
    ASSERT_EQ(saved.size(), 1);
    ASSERT_EQ(saved[0].models.size(), 1);
    EXPECT_EQ(saved[0].models[0].sourceText, "copied");
    // The user's copy is theirs: it stays.
    const std::optional<PXHistoryListModel> written
        = PXHistoryListModel::fromJson(QJsonDocument::fromJson(TestEnv::readFile(copy)).object());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->fileName, name);
}

// A process that ended without its stop (killed) left its note and the
// journal of its rows, the last line cut in the middle of its write: the
// next start saves the session with the rows that read, titled as its window
// titled it and at its start time, and a start after that saves nothing
// more.
TEST_F(UnsavedSession, TheRowsOfASessionWhoseProcessWasKilledAreSavedOnce)
{
    const QString name = QStringLiteral("1700000000");
    const QString recording = recorder->path(name);
    TestEnv::writeFile(recording, "caff");
    TestEnv::writeFile(UnfinishedRecording::sessionNotePath(name),
        QJsonDocument(
            QJsonObject { { "fileName", name }, { "path", recording },
                { "list", PersistKeys::historyListKey(defaults).key }, { "type", 2 }, { "title", "耳机翻译" } })
            .toJson());
    PXTranslationHistoryDetailsModel first = SubtitleRows::makeRow("Hello there.", "你好。");
    PXTranslationHistoryDetailsModel second = SubtitleRows::makeRow("Next one.", "下一个。");
    const QByteArray cut = LiveRowsJournal::line(2, SubtitleRows::makeRow("Cut", "切"));
    TestEnv::writeFile(UnfinishedRecording::sessionRowsPath(name),
        LiveRowsJournal::line(0, first) + LiveRowsJournal::line(1, second) + cut.left(cut.size() / 2));

    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::saved);
    const QList<PXHistoryListModel> saved = stored();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].fileName, name);
    EXPECT_EQ(saved[0].title, "耳机翻译");
    EXPECT_EQ(saved[0].type, 2);
    EXPECT_EQ(saved[0].time, QDateTime::fromSecsSinceEpoch(1700000000).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(saved[0].models, (QList<PXTranslationHistoryDetailsModel> { first, second }));
    EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionNotePath(name)));
    EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionRowsPath(name)));
    EXPECT_TRUE(QFile::exists(recording));

    EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::none);
    EXPECT_EQ(stored().size(), 1);
}
