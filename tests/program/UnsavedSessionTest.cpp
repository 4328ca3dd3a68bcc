// A session whose record cannot be saved keeps its recording note until a
// save succeeds: each session's note has the session's own name (the next
// session's note does not replace it), and the next start saves the record
// kept beside the recording, or in the note when the recording's disk took
// nothing more, with its lines.
#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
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
#include "support/CafBytes.h"
#include "support/TestEnv.h"
#include "support/UserFileAccess.h"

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
        parts.translator = translator;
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
    // The saved session of that recording, if any.
    std::optional<PXHistoryListModel> savedAs(const QString& name)
    {
        for (const PXHistoryListModel& session : stored()) {
            if (session.fileName == name)
                return session;
        }
        return std::nullopt;
    }

    // What a process killed in the middle of a session leaves: its
    // recording, its note (with what a start added to it) and the journal of
    // its rows.
    void leaveKilledSession(
        const QString& name, const QByteArray& recording, const QByteArray& journal, const QJsonObject& added = {})
    {
        TestEnv::writeFile(recorder->path(name), recording);
        QJsonObject note { { "fileName", name }, { "path", recorder->path(name) },
            { "list", PersistKeys::historyListKey(defaults).key }, { "type", 2 }, { "title", "耳机翻译" } };
        for (auto it = added.begin(); it != added.end(); ++it)
            note.insert(it.key(), it.value());
        TestEnv::writeFile(UnfinishedRecording::sessionNotePath(name), QJsonDocument(note).toJson());
        TestEnv::writeFile(UnfinishedRecording::sessionRowsPath(name), journal);
    }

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
    std::shared_ptr<LiveFakes::Translator> translator = std::make_shared<LiveFakes::Translator>();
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
    EXPECT_EQ(LiveRowsJournal::read(UnfinishedRecording::sessionRowsPath(name)).rows.size(), 1);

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
    PXTranslationHistoryDetailsModel first = SubtitleRows::makeRow("Hello there.", "你好。");
    PXTranslationHistoryDetailsModel second = SubtitleRows::makeRow("Next one.", "下一个。");
    const QByteArray cut = LiveRowsJournal::line(2, SubtitleRows::makeRow("Cut", "切"));
    leaveKilledSession(
        name, "caff", LiveRowsJournal::line(0, first) + LiveRowsJournal::line(1, second) + cut.left(cut.size() / 2));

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

// A journal the next start cannot read (another user's file without
// permissions, as a run of the program under another user leaves it) is
// neither lost nor waited on: it stays with its note and the log says so.
// The session is saved at once with what reads, its recording, and its rows
// join it at the first start at which they read; a session the user deleted
// meanwhile stays deleted. A recording without sound is not removed while
// its rows may still come: that session waits whole.
TEST_F(UnsavedSession, AJournalThatDoesNotReadWaitsWithItsNoteAndItsRowsJoinTheSessionOnceTheyRead)
{
    using Outcome = UnfinishedRecording::Outcome;
    QStringList log;
    Log::setCapture([&log](const QString& line) { log << line; });
    const PXTranslationHistoryDetailsModel first = SubtitleRows::makeRow("Hello there.", "你好。");
    const PXTranslationHistoryDetailsModel second = SubtitleRows::makeRow("Next one.", "下一个。");
    const QByteArray journal = LiveRowsJournal::line(0, first) + LiveRowsJournal::line(1, second);
    const struct {
        const char* name;
        QByteArray recording;
        bool deletedMeanwhile;
        Outcome firstStart; // while the journal does not read
        Outcome laterStart; // once it reads
    } cases[] = {
        { "a recording with sound", CafBytes::unfinished(1600), false, Outcome::saved, Outcome::saved },
        { "a recording with sound, its session deleted meanwhile", CafBytes::unfinished(1600), true, Outcome::saved,
            Outcome::none },
        { "a recording without sound", CafBytes::unfinished(0), false, Outcome::kept, Outcome::saved },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::number(1700000000 + ++n);
        const QString rowsPath = UnfinishedRecording::sessionRowsPath(name);
        const QString note = UnfinishedRecording::sessionNotePath(name);
        leaveKilledSession(name, c.recording, journal);
        ASSERT_TRUE(UserFileAccess::makeForeign(rowsPath));
        log.clear();
        {
            UserFileAccess asUser;
            ASSERT_TRUE(asUser.active());
            // Two starts while it does not read: the second changes nothing.
            for (const Outcome outcome : { c.firstStart, Outcome::kept }) {
                EXPECT_EQ(UnfinishedRecording::recover(defaults), outcome);
                EXPECT_TRUE(QFile::exists(rowsPath));
                EXPECT_TRUE(QFile::exists(note));
                EXPECT_TRUE(QFile::exists(recorder->path(name)));
                const std::optional<PXHistoryListModel> saved = savedAs(name);
                EXPECT_EQ(saved.has_value(), c.firstStart == Outcome::saved);
                if (saved) {
                    EXPECT_TRUE(saved->models.isEmpty());
                    EXPECT_EQ(saved->title, "耳机翻译");
                }
            }
        }
        EXPECT_EQ(log.filter("do not read").size(), 2) << log.join('\n').toStdString();
        EXPECT_TRUE(log.filter("do not read").first().contains(rowsPath)) << log.join('\n').toStdString();

        if (c.deletedMeanwhile) {
            const SavedSessionRows shown = SavedSessionList::loadRows(defaults);
            ASSERT_TRUE(SavedSessionList::removeShown(defaults, shown, 0));
        }
        ASSERT_TRUE(UserFileAccess::makeOwn(rowsPath));
        EXPECT_EQ(UnfinishedRecording::recover(defaults), c.laterStart);
        const std::optional<PXHistoryListModel> saved = savedAs(name);
        EXPECT_EQ(saved.has_value(), !c.deletedMeanwhile);
        if (saved) {
            EXPECT_EQ(saved->models, (QList<PXTranslationHistoryDetailsModel> { first, second }));
        }
        EXPECT_FALSE(QFile::exists(rowsPath));
        EXPECT_FALSE(QFile::exists(note));
        EXPECT_EQ(UnfinishedRecording::recover(defaults), Outcome::none);
        EXPECT_EQ(savedAs(name).has_value(), !c.deletedMeanwhile);
    }
    Log::setCapture({});
}

// A start whose recovery of a journal that does not read is cut short by a
// kill, at any of its steps, loses no row: the next start finds the files
// as the kill left them, keeps the journal and its note while the journal
// does not read, saves the session once, and adds the rows once they read.
TEST_F(UnsavedSession, AStartKilledWhileSavingASessionWithoutItsRowsLosesNoRow)
{
    using Outcome = UnfinishedRecording::Outcome;
    const PXTranslationHistoryDetailsModel first = SubtitleRows::makeRow("Hello there.", "你好。");
    const PXTranslationHistoryDetailsModel second = SubtitleRows::makeRow("Next one.", "下一个。");
    const QList<PXTranslationHistoryDetailsModel> rows { first, second };
    const QByteArray journal = LiveRowsJournal::line(0, first) + LiveRowsJournal::line(1, second);
    const QJsonObject marked { { "rowsToAdd", true } };
    const struct {
        const char* name;
        bool saved; // the session is in its list
        QList<PXTranslationHistoryDetailsModel> savedRows; // with these rows
        QJsonObject note; // what the note says beyond the session
        bool journalReads; // as the kill left it
    } cases[] = {
        { "killed before the session was saved", false, {}, {}, false },
        { "killed after the session was saved without its rows, before its note said rows are to come", true, {}, {},
            false },
        { "killed after the note was marked", true, {}, marked, false },
        { "killed after the rows were added, before the journal and its note went", true, rows, marked, true },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::number(1700000200 + ++n);
        const QString rowsPath = UnfinishedRecording::sessionRowsPath(name);
        const QString note = UnfinishedRecording::sessionNotePath(name);
        leaveKilledSession(name, CafBytes::unfinished(1600), journal, c.note);
        if (c.saved) {
            PXHistoryListModel session = PXHistoryListModel::makeNow(QStringLiteral("耳机翻译"), name, 2, c.savedRows);
            ASSERT_TRUE(PersistKeys::historyListKey(defaults).append(session));
        }
        if (!c.journalReads) {
            ASSERT_TRUE(UserFileAccess::makeForeign(rowsPath));
            UserFileAccess asUser;
            ASSERT_TRUE(asUser.active());
            // Two starts while it does not read: both keep it.
            for (int start = 0; start < 2; ++start) {
                const Outcome outcome = UnfinishedRecording::recover(defaults);
                EXPECT_TRUE(outcome == Outcome::saved || outcome == Outcome::kept) << int(outcome);
                EXPECT_TRUE(QFile::exists(rowsPath)) << start;
                EXPECT_TRUE(QFile::exists(note)) << start;
                const std::optional<PXHistoryListModel> saved = savedAs(name);
                ASSERT_TRUE(saved.has_value()) << start;
                EXPECT_TRUE(saved->models.isEmpty());
            }
            ASSERT_TRUE(UserFileAccess::makeOwn(rowsPath));
        }
        const Outcome outcome = UnfinishedRecording::recover(defaults);
        EXPECT_TRUE(outcome == Outcome::saved || outcome == Outcome::alreadySaved) << int(outcome);
        int named = 0;
        for (const PXHistoryListModel& session : stored())
            named += session.fileName == name;
        EXPECT_EQ(named, 1) << "saved once";
        const std::optional<PXHistoryListModel> saved = savedAs(name);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->models, rows);
        EXPECT_FALSE(QFile::exists(rowsPath));
        EXPECT_FALSE(QFile::exists(note));
        EXPECT_EQ(UnfinishedRecording::recover(defaults), Outcome::none);
        EXPECT_EQ(savedAs(name)->models, rows);
    }
}

// A final text whose translation is still on its way is kept in the journal
// marked untranslated (the window shows it waiting), without the
// translation of its interim text that came before it: a process killed
// then leaves it so, and the next start saves it marked. The translation,
// when it comes, is kept in its place.
TEST_F(UnsavedSession, ARowWhoseTranslationWasOnItsWayAtAKillComesBackMarked)
{
    LiveSessionConfig config;
    config.engine = LiveEngineKind::operatorRecognizer;
    config.historyTitle = QStringLiteral("同声传译(麦克风)(高精)");
    ASSERT_TRUE(session->start(config, &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session->state() == LiveSessionState::running; }));
    const QString name = session->fileName();
    const QString rowsPath = UnfinishedRecording::sessionRowsPath(name);
    engine->delegate->engineText("First one.", true);
    engine->delegate->engineText("Second", false);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 2; }));
    translator->requests[1].reply(Json(QJsonObject { { "text", "Second" }, { "translated_text", "第二" } }));
    engine->delegate->engineText("Second one.", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 3; }));
    translator->requests[0].reply(Json(QJsonObject { { "text", "First one." }, { "translated_text", "第一个。" } }));
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const QList<PXTranslationHistoryDetailsModel> kept = LiveRowsJournal::read(rowsPath).rows;
        return kept.size() == 2 && kept[0].resultText == "第一个。";
    }));
    const QList<PXTranslationHistoryDetailsModel> kept = LiveRowsJournal::read(rowsPath).rows;
    EXPECT_FALSE(kept[0].untranslated());
    EXPECT_EQ(kept[1].sourceText, "Second one.");
    EXPECT_EQ(kept[1].resultText, "");
    EXPECT_TRUE(kept[1].untranslated());
    EXPECT_FALSE(rows.rows()[1].untranslated()) << "the window shows the sentence waiting, not failed";
    EXPECT_EQ(rows.rows()[1].resultText, "第二");

    // What a kill leaves now (under a name of its own: this process still
    // runs the session).
    QFile journal(rowsPath);
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QString killed = QString::number(name.toLongLong() - 1000);
    leaveKilledSession(killed, CafBytes::unfinished(1600), journal.readAll());
    UnfinishedRecording::recover(defaults);
    const std::optional<PXHistoryListModel> saved = savedAs(killed);
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->models.size(), 2);
    EXPECT_EQ(saved->models[0].resultText, "第一个。");
    EXPECT_FALSE(saved->models[0].untranslated());
    EXPECT_EQ(saved->models[1].sourceText, "Second one.");
    EXPECT_TRUE(saved->models[1].untranslated());
    EXPECT_EQ(saved->models[1].resultText, "");

    translator->requests[2].reply(Json(QJsonObject { { "text", "Second one." }, { "translated_text", "第二个。" } }));
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const QList<PXTranslationHistoryDetailsModel> now = LiveRowsJournal::read(rowsPath).rows;
        return now.size() == 2 && now[1].resultText == "第二个。" && !now[1].untranslated();
    }));
}

// A journal is read up to its limit: four good rows before 300 MB of damage
// (a sparse file: no room is taken) are saved with the session, and the
// journal, which was not read to its end, is kept aside rather than
// removed. One read whole, cut lines and garbage among its rows, goes once
// its rows are saved.
TEST_F(UnsavedSession, TheRowsOfADamagedJournalAreSavedAndOneNotReadToItsEndIsKeptAside)
{
    QByteArray four;
    QList<PXTranslationHistoryDetailsModel> rows;
    for (int i = 0; i < 4; ++i) {
        rows << SubtitleRows::makeRow(QString("Sentence %1.").arg(i + 1), QString("第%1句。").arg(i + 1));
        four += LiveRowsJournal::line(i, rows.last());
    }
    const QByteArray cut = LiveRowsJournal::line(9, SubtitleRows::makeRow("Cut", "切"));
    const struct {
        const char* name;
        QByteArray journal;
        qint64 size; // made this long with zeros
        bool keptAside;
    } cases[] = {
        { "300 MB of damage after four rows", four, 300LL * 1024 * 1024, true },
        { "cut and garbage lines among them",
            cut.left(20) + "\n" + four.left(four.indexOf('\n') + 1) + "\x01\xff{not json\n"
                + four.mid(four.indexOf('\n') + 1) + cut.left(cut.size() / 2),
            0, false },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::number(1700000100 + ++n);
        const QString rowsPath = UnfinishedRecording::sessionRowsPath(name);
        leaveKilledSession(name, CafBytes::unfinished(1600), c.journal);
        if (c.size > 0) {
            ASSERT_TRUE(QFile::resize(rowsPath, c.size));
        }
        EXPECT_EQ(UnfinishedRecording::recover(defaults), UnfinishedRecording::Outcome::saved);
        const std::optional<PXHistoryListModel> saved = savedAs(name);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->models, rows);
        EXPECT_FALSE(QFile::exists(rowsPath));
        EXPECT_FALSE(QFile::exists(UnfinishedRecording::sessionNotePath(name)));
        const QStringList aside
            = QFileInfo(rowsPath).dir().entryList({ QFileInfo(rowsPath).fileName() + ".damaged-*" });
        ASSERT_EQ(aside.size(), c.keptAside ? 1 : 0) << aside.join(' ').toStdString();
        if (c.keptAside) {
            EXPECT_EQ(QFileInfo(QFileInfo(rowsPath).dir().filePath(aside.first())).size(), c.size);
        }
    }
}
