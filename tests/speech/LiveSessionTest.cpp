#include "speech/session/LiveSession.h"

#include "LiveFakes.h"
#include "SignalLog.h"
#include "platform/core/Defaults.h"
#include "platform/core/SecretStore.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "records/UserSession.h"
#include "speech/session/LiveRowsJournal.h"
#include "speech/session/SubtitleRows.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace LiveFakes;

namespace {

LanguageListModel language(const QString& name, const QString& original, const QString& translation)
{
    LanguageListModel l;
    l.name = name;
    l.originalKey = original;
    l.translationKey = translation;
    return l;
}

class LiveSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::resetDefaults(defaults);
        UserBaseModel user;
        user.userId = QStringLiteral("u42");
        UserBaseModel::store(defaults, user);
        ASSERT_TRUE(dir.isValid());
        frames = std::make_shared<Frames>(&log);
        recorder = std::make_shared<Recorder>(&log, dir.path());
        translator = std::make_shared<Translator>();
        LiveSession::Parts parts;
        parts.engines = [this](LiveEngineKind kind) {
            auto e = std::make_unique<Engine>(kind, &log);
            e->readyOnStart = readyOnStart;
            engine = e.get();
            return e;
        };
        parts.route = route;
        parts.frames = frames;
        parts.recorder = recorder;
        parts.translator = translator;
        session.setParts(parts);
    }

    LiveSessionConfig config(LiveEngineKind kind, bool mic = false)
    {
        LiveSessionConfig c;
        c.engine = kind;
        c.source = language("英语", "en-US", "en");
        c.target = language("中文", "zh-CN", "zh-Hans");
        c.micRelay = mic;
        c.historyTitle = QStringLiteral("同声传译(系统)(超精)");
        return c;
    }

    QList<PXHistoryListModel> saved() { return PersistKeys::historyListKey(defaults).read(); }

    Log log;
    QTemporaryDir dir;
    std::shared_ptr<Route> route = std::make_shared<Route>(&log);
    std::shared_ptr<Frames> frames;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<Translator> translator;
    Engine* engine = nullptr;
    bool readyOnStart = true;
    Defaults defaults;
    LiveSession session { defaults };
    SubtitleRows rows;
};

} // namespace

TEST(LiveSessionClock, ClockText)
{
    const QList<QPair<int, QString>> cases = { { 0, "00:00:00" }, { 59, "00:00:59" }, { 61, "00:01:01" },
        { 3599, "00:59:59" }, { 3600, "01:00:00" }, { 7325, "02:02:05" } };
    for (const auto& [s, text] : cases)
        EXPECT_EQ(LiveSession::clockText(s), text) << s;
}

TEST_F(LiveSessionTest, CloudTranslationRunsFromStartToSavedRecord)
{
    rows.handleTranslationFinal("old", "旧");
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    EXPECT_EQ(rows.count(), 0) << "a start clears the rows";
    EXPECT_EQ(session.state(), LiveSessionState::starting);
    EXPECT_TRUE(session.fileName().isEmpty());
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    EXPECT_FALSE(session.fileName().isEmpty());
    EXPECT_TRUE(QFile::exists(recorder->path(session.fileName())));
    ASSERT_TRUE(TestEnv::waitFor([&] { return engine->frames > 5; }));
    EXPECT_EQ(engine->oddFrames, 0);

    engine->delegate->engineResult("Hello", "你好", false);
    engine->delegate->engineResult("Hello world", "你好世界", true);
    engine->delegate->engineResult("Bye", "再见", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 2; }));
    session.tickElapsedTime();
    EXPECT_EQ(session.timeStr(), 1);

    const QString fileName = session.fileName();
    session.stop();
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    EXPECT_EQ(log.calls,
        QStringList({ "route.system", "engine.start en-US zh-Hans", "rec.start", "frames.start", "frames.stop",
            "engine.end", "rec.stop", "route.restore" }));
    const QList<PXHistoryListModel> records = saved();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].title, "同声传译(系统)(超精)");
    EXPECT_EQ(records[0].fileName, fileName);
    EXPECT_EQ(records[0].type, 0);
    ASSERT_EQ(records[0].models.size(), 2);
    EXPECT_EQ(records[0].models[0].sourceText, "Hello world");
    EXPECT_EQ(records[0].models[1].resultText, "再见");
    EXPECT_TRUE(QFile::exists(recorder->path(fileName)));

    // A second stop does nothing.
    session.stop();
    EXPECT_EQ(saved().size(), 1);
}

// A stop while the service still owes the answer to the last sentence: the
// session waits in the stopping state, takes the answer, and saves once the
// engine says it is done, when the wait runs out, or when the connection goes.
TEST_F(LiveSessionTest, StopWaitsForTheLastAnswersBeforeSaving)
{
    enum class End { engineStopped, waitRunsOut, connectionLost };
    for (End end : { End::engineStopped, End::waitRunsOut, End::connectionLost }) {
        SCOPED_TRACE(int(end));
        PersistKeys::historyListKey(defaults).write({});
        log.calls.clear();
        session.setStopWait(end == End::waitRunsOut ? 300 : 60000);
        ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
        engine->waitsAtFinish = true;
        ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
        engine->delegate->engineResult("Good", "好", true);
        ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
        SignalLog interrupted(&session, &LiveSession::interrupted);

        session.stop();
        EXPECT_EQ(session.state(), LiveSessionState::stopping);
        EXPECT_TRUE(session.isActive());
        EXPECT_FALSE(session.start(config(LiveEngineKind::cloudTranslation), &rows)) << "no start while saving";
        EXPECT_TRUE(saved().isEmpty());
        EXPECT_TRUE(log.calls.contains("frames.stop"));
        EXPECT_FALSE(log.calls.contains("engine.end"));
        // The answer to the sentence spoken at the stop.
        engine->delegate->engineResult("Last words", "最后", false);
        engine->delegate->engineResult("Last words here", "最后的话", true);
        ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 2; }));
        EXPECT_EQ(session.state(), LiveSessionState::stopping);

        auto delegate = engine->delegate;
        if (end == End::engineStopped)
            delegate->engineStopped();
        else if (end == End::connectionLost)
            delegate->engineLost();
        ASSERT_TRUE(TestEnv::waitFor([&] { return !session.isActive(); }, 30000));
        EXPECT_EQ(log.calls.count("engine.end"), 1);
        EXPECT_EQ(interrupted.count(), 0);
        const QList<PXHistoryListModel> records = saved();
        ASSERT_EQ(records.size(), 1);
        ASSERT_EQ(records[0].models.size(), 2);
        EXPECT_EQ(records[0].models[1].sourceText, "Last words here");
        // Reports after the save change nothing.
        delegate->engineResult("Too late", "太晚", true);
        delegate->engineStopped();
        TestEnv::spin(50);
        EXPECT_EQ(rows.count(), 2);
        EXPECT_EQ(saved().size(), 1);
    }
}

TEST_F(LiveSessionTest, MicrophoneSessionRestoresTheRouteAtStart)
{
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation, true), &rows));
    EXPECT_EQ(log.calls.first(), "route.restore");
    session.stop();
}

TEST_F(LiveSessionTest, StopBeforeReadyDropsTheLateReadyAndTouchesNoEarlierRecording)
{
    // An earlier session's recording that a saved record points at.
    const QString earlier = QStringLiteral("1700000000");
    recorder->startRecording(earlier);
    log.calls.clear();

    readyOnStart = false;
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    std::shared_ptr<LiveEngineDelegate> late = engine->delegate;
    SignalLog ended(&session, &LiveSession::ended);
    session.stop();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][1].toBool());

    late->engineReady();
    late->engineResult("ghost", "鬼", true);
    TestEnv::spin(50);
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    EXPECT_EQ(rows.count(), 0);
    EXPECT_FALSE(log.calls.contains("rec.start"));
    EXPECT_FALSE(log.calls.contains("frames.start"));
    for (const QString& call : log.calls)
        EXPECT_FALSE(call.startsWith("rec.delete")) << call.toStdString();
    EXPECT_TRUE(QFile::exists(recorder->path(earlier)));
    EXPECT_TRUE(saved().isEmpty());
}

// The engine, the recording and the capture wait for the route (a slow
// sound server answers late), in that order; the session stays starting
// meanwhile.
TEST_F(LiveSessionTest, TheEngineRecordingAndCaptureFollowTheRoute)
{
    route->answersLater = true;
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    EXPECT_EQ(session.state(), LiveSessionState::starting);
    EXPECT_EQ(log.calls, QStringList { "route.system" });
    route->answer();
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    EXPECT_EQ(log.calls, (QStringList { "route.system", "engine.start en-US zh-Hans", "rec.start", "frames.start" }));
    session.stop();
    EXPECT_EQ(log.calls.last(), "route.restore");
}

// A stop while the sound server has not answered the switch: the session
// ends at once, without an engine, a recording or a record, the restore
// follows the switch, and the switch's late answer changes nothing. The
// next session starts as usual.
TEST_F(LiveSessionTest, AStopDuringTheSwitchEndsTheSessionCleanly)
{
    route->answersLater = true;
    SignalLog ended(&session, &LiveSession::ended);
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    session.stop();
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][1].toBool());
    EXPECT_EQ(log.calls, (QStringList { "route.system", "route.restore" }));
    route->answer();
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    EXPECT_EQ(log.calls, (QStringList { "route.system", "route.restore" }));
    EXPECT_TRUE(saved().isEmpty());

    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    route->answer();
    EXPECT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
}

// A switch the sound server cannot make ends the start with its reason, as
// a refused engine does: told once the start has returned, and no engine
// starts.
TEST_F(LiveSessionTest, ARouteThatCannotBeMadeEndsTheStartWithItsReason)
{
    route->problem = QStringLiteral("未检测到声音服务，无法使用系统声音");
    SignalLog failed(&session, &LiveSession::failed);
    SignalLog interrupted(&session, &LiveSession::interrupted);
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    EXPECT_EQ(failed.count(), 0) << "told after the start returned";
    ASSERT_TRUE(TestEnv::waitFor([&] { return !session.isActive(); }));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), route->problem);
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_EQ(session.interruptionMessage(), route->problem);
    EXPECT_EQ(log.calls, (QStringList { "route.system", "route.restore" }));
}

TEST_F(LiveSessionTest, SessionWithoutRowsDeletesOnlyItsOwnRecording)
{
    frames->amplitude = 0; // a quiet room
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    const QString fileName = session.fileName();
    session.stop();
    EXPECT_TRUE(log.calls.contains("rec.delete " + fileName));
    EXPECT_FALSE(QFile::exists(recorder->path(fileName)));
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(LiveSessionTest, LostConnectionStopsAndSavesOnce)
{
    ASSERT_TRUE(session.start(config(LiveEngineKind::operatorRecognizer), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->delegate->engineText("hello", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 1; }));
    translator->requests[0].reply(Json(QJsonObject { { "text", "hello" }, { "translated_text", "你好" } }));
    ASSERT_EQ(rows.count(), 1);

    SignalLog interrupted(&session, &LiveSession::interrupted);
    auto delegate = engine->delegate;
    delegate->engineLost();
    delegate->engineLost();
    ASSERT_TRUE(TestEnv::waitFor([&] { return interrupted.count() >= 1; }));
    TestEnv::spin(30);
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    session.stop();
    EXPECT_EQ(saved().size(), 1);
    EXPECT_EQ(log.calls.count("engine.end"), 1);
}

TEST_F(LiveSessionTest, RefusedKeyStopsWithoutRecord)
{
    readyOnStart = false;
    ASSERT_TRUE(session.start(config(LiveEngineKind::operatorRecognizer), &rows));
    SignalLog interrupted(&session, &LiveSession::interrupted);
    engine->delegate->engineRefused();
    ASSERT_TRUE(TestEnv::waitFor([&] { return interrupted.count() == 1; }));
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    EXPECT_TRUE(saved().isEmpty());
}

TEST_F(LiveSessionTest, TextEnginesTranslateEachTextAndDropLateOrEmptyReplies)
{
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudRecognition), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->delegate->engineText("hel", false);
    engine->delegate->engineText("hello", true);
    engine->delegate->engineText("", true);
    engine->delegate->engineText("world", false);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 3; }));
    TestEnv::spin(20);
    ASSERT_EQ(translator->requests.size(), 3) << "an empty text is not sent";
    EXPECT_EQ(translator->requests[0].text, "hel");
    EXPECT_FALSE(translator->requests[0].isFinal);
    EXPECT_TRUE(translator->requests[1].isFinal);
    EXPECT_EQ(translator->requests[1].source, "en");
    EXPECT_EQ(translator->requests[1].target, "zh-Hans");

    // Each sentence shows as it is recognised.
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.rows()[0].sourceText, "hello");
    EXPECT_EQ(rows.rows()[1].sourceText, "world");
    translator->requests[0].reply(Json(QJsonObject { { "text", "hel" }, { "translated_text", "他" } }));
    translator->requests[1].reply(Json(QJsonObject { { "text", "hello" }, { "translated_text", "你好" } }));
    translator->requests[1].reply(Json(QJsonObject { { "isSucceed", "false" } }));
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.rows()[0].resultText, "你好");

    // The second sentence was never finished nor translated: it is saved
    // with its text, marked.
    session.stop();
    translator->requests[2].reply(Json(QJsonObject { { "text", "world" }, { "translated_text", "世界" } }));
    EXPECT_EQ(rows.rows()[1].resultText, "") << "a reply after the stop changes no row";
    ASSERT_EQ(saved().size(), 1);
    ASSERT_EQ(saved()[0].models.size(), 2);
    EXPECT_FALSE(saved()[0].models[0].untranslated());
    EXPECT_EQ(saved()[0].models[1].sourceText, "world");
    EXPECT_TRUE(saved()[0].models[1].untranslated());
}

// A final text whose translation fails (no reply, an unusable reply) keeps
// its recognised text, marked untranslated, and the user is told once. The
// stop waits for the translations still on their way; those that have not
// come when it is saved are marked too. The session and its recording are
// saved.
TEST_F(LiveSessionTest, RecognisedTextsStayWhenTheirTranslationFailsOrStalls)
{
    SignalLog warnings(&session, &LiveSession::warning);
    ASSERT_TRUE(session.start(config(LiveEngineKind::operatorRecognizer), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->delegate->engineText("first sentence", true);
    engine->delegate->engineText("second", false);
    engine->delegate->engineText("second sentence", true);
    engine->delegate->engineText("third sentence", true);
    engine->delegate->engineText("fourth sentence", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 5; }));
    ASSERT_EQ(rows.count(), 4);

    translator->requests[0].reply(Json()); // the call failed: no reply
    EXPECT_EQ(rows.rows()[0].sourceText, "first sentence");
    EXPECT_EQ(rows.rows()[0].resultText, "");
    EXPECT_TRUE(rows.rows()[0].untranslated());
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings[0][1].toString().contains(QStringLiteral("未翻译")));
    translator->requests[1].reply(Json(QJsonObject { { "isSucceed", "false" } })); // unusable interim
    translator->requests[2].reply(Json(QJsonObject { { "text", "second sentence" }, { "translated_text", "第二句" } }));
    ASSERT_EQ(rows.count(), 4);
    EXPECT_EQ(rows.rows()[1].resultText, "第二句");
    EXPECT_FALSE(rows.rows()[1].untranslated());
    translator->requests[2].reply(Json()); // a second answer to one text changes nothing
    EXPECT_EQ(rows.rows()[1].resultText, "第二句");

    // The stop waits for the third and fourth; the third comes, the
    // fourth not before the session is saved.
    session.stop();
    EXPECT_EQ(session.state(), LiveSessionState::stopping);
    translator->requests[3].reply(Json(QJsonObject { { "text", "third sentence" }, { "translated_text", "第三句" } }));
    EXPECT_EQ(rows.rows()[2].resultText, "第三句");
    EXPECT_EQ(session.state(), LiveSessionState::stopping);
    session.saveWaitingStop();
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    translator->requests[4].reply(Json(QJsonObject { { "text", "fourth sentence" }, { "translated_text", "晚" } }));
    EXPECT_EQ(rows.rows()[3].resultText, "") << "a reply after the save changes no row";
    EXPECT_EQ(warnings.count(), 1) << "told once a session";
    ASSERT_EQ(saved().size(), 1);
    const QList<PXTranslationHistoryDetailsModel> models = saved()[0].models;
    ASSERT_EQ(models.size(), 4);
    const QStringList texts = { "first sentence", "second sentence", "third sentence", "fourth sentence" };
    const QList<bool> marked = { true, false, false, true };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(models[i].sourceText, texts[i]);
        EXPECT_EQ(models[i].untranslated(), marked[i]) << i;
    }
    EXPECT_EQ(log.calls.filter("rec.start").size(), 1);
    EXPECT_TRUE(log.calls.filter("rec.delete").isEmpty()) << "the recording is kept";
}

// The stop that waits for a translation ends when the last one comes.
TEST_F(LiveSessionTest, TheStopWaitsForTheTranslationOfTheLastSentence)
{
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudRecognition), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->delegate->engineText("last sentence", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 1; }));
    session.stop();
    EXPECT_EQ(session.state(), LiveSessionState::stopping);
    EXPECT_TRUE(saved().isEmpty());
    translator->requests[0].reply(Json(QJsonObject { { "text", "last sentence" }, { "translated_text", "最后一句" } }));
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    ASSERT_EQ(saved().size(), 1);
    ASSERT_EQ(saved()[0].models.size(), 1);
    EXPECT_EQ(saved()[0].models[0].resultText, "最后一句");
    EXPECT_FALSE(saved()[0].models[0].untranslated());
}

// A sign-out saves the session at once for the user who leaves, without
// waiting for the engine's last answers or a translation still on its way
// (which change nothing when they come).
TEST_F(LiveSessionTest, ASignOutSavesAtOnceForTheUserWhoLeaves)
{
    SecretStore secrets;
    secrets.setBackend(SecretStore::makeMemoryBackend());
    UserSession users(defaults, secrets);
    users.signIn(QStringLiteral("tok"));
    session.stopOnSignOut(users);
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudRecognition), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->waitsAtFinish = true;
    engine->delegate->engineText("Last words.", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 1; }));

    users.signOut(SignOutReason::userChoice);
    EXPECT_FALSE(session.isActive());
    translator->requests[0].reply(Json(QJsonObject { { "text", "Last words." }, { "translated_text", "遗言。" } }));
    EXPECT_EQ(rows.rows()[0].resultText, "");
    UserBaseModel user;
    user.userId = QStringLiteral("u42");
    UserBaseModel::store(defaults, user);
    ASSERT_EQ(saved().size(), 1);
    ASSERT_EQ(saved()[0].models.size(), 1);
    EXPECT_TRUE(saved()[0].models[0].untranslated());
}

// Whatever rules the rows follow (results with their translation, one
// final without, as the interpreting and headphone windows get them; the
// operator's texts and their translation replies, the last final still
// unanswered at the stop, its interim text answered before it; a
// transcription window that puts in rows of its own), the finished rows the
// session reports, kept as they come, are the rows it saves at its end: a
// sentence without its translation is marked in both and carries no
// translation, not even that of its interim text.
TEST_F(LiveSessionTest, TheFinishedRowsItReportsAreTheRowsItSaves)
{
    using Feed = std::function<void(LiveEngineDelegate&, Translator&)>;
    const Feed results = [](LiveEngineDelegate& d, Translator&) {
        d.engineResult("Hel", "你", false);
        d.engineResult("Hello there.", "你好。", true);
        d.engineResult("Next", "下", false);
        d.engineResult("Next one.", "下一个。", true);
        d.engineResult("Alone.", "单独。", true);
        d.engineResult("Unt", "未", false);
        d.engineResult("Untranslated.", " ", true);
    };
    const Feed texts = [](LiveEngineDelegate& d, Translator& t) {
        d.engineText("fir", false);
        d.engineText("first sentence", true);
        d.engineText("sec", false);
        ASSERT_TRUE(TestEnv::waitFor([&] { return t.requests.size() == 3; }));
        t.requests[0].reply(Json(QJsonObject { { "text", "fir" }, { "translated_text", "第" } }));
        t.requests[1].reply(Json(QJsonObject { { "text", "first sentence" }, { "translated_text", "第一句" } }));
        t.requests[2].reply(Json(QJsonObject { { "text", "sec" }, { "translated_text", "第二" } }));
        d.engineText("second sentence", true);
        ASSERT_TRUE(TestEnv::waitFor([&] { return t.requests.size() == 4; }));
        // The second's final is never answered: it is saved untranslated.
    };
    const Feed ownRows = [](LiveEngineDelegate& d, Translator&) {
        d.engineText("hello", false);
        d.engineText("hello world.", true);
        d.engineText("second", true);
    };
    const struct {
        const char* name;
        LiveEngineKind kind;
        bool rowRules;
        Feed feed;
        QList<bool> marked; // each row's
    } cases[] = {
        { "interpreting", LiveEngineKind::cloudTranslation, true, results, { false, false, false, true } },
        { "headphones", LiveEngineKind::headphones, true, results, { false, false, false, true } },
        { "interpreting on the operator's recogniser", LiveEngineKind::operatorRecognizer, true, texts,
            { false, true } },
        { "transcription", LiveEngineKind::cloudRecognition, false, ownRows, { false, false } },
    };
    qsizetype sessions = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        translator->requests.clear();
        const QString path = dir.filePath(QStringLiteral("%1.rows").arg(int(c.kind)));
        LiveRowsJournal journal(path);
        QObject context;
        // Every row reported, and every row the window is given to show.
        QList<PXTranslationHistoryDetailsModel> reported;
        QObject::connect(&session, &LiveSession::rowFinished, &context,
            [&](int position, const PXTranslationHistoryDetailsModel& row) {
                journal.append(position, row);
                reported << row;
            });
        const auto shown = [&](int index) { reported << rows.rows()[index]; };
        QObject::connect(&rows, &SubtitleRows::rowAppended, &context, shown);
        QObject::connect(&rows, &SubtitleRows::rowReplaced, &context, shown);
        // The transcription window's own rule: a final text is a row.
        QObject::connect(&session, &LiveSession::textReceived, &context, [&](const QString& text, bool isFinal) {
            if (!c.rowRules && isFinal && !text.isEmpty())
                rows.appendRow(SubtitleRows::makeRow(text, QString()));
        });
        LiveSessionConfig settings = config(c.kind);
        settings.applyRowRules = c.rowRules;
        ASSERT_TRUE(session.start(settings, &rows));
        ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
        c.feed(*engine->delegate, *translator);
        ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == c.marked.size(); }));
        session.stop();
        // What a stop still waits for (a translation) does not come.
        session.saveWaitingStop();
        ASSERT_FALSE(session.isActive());
        journal.close();
        ASSERT_EQ(saved().size(), ++sessions);
        const QList<PXTranslationHistoryDetailsModel> kept = LiveRowsJournal::read(path).rows;
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_EQ(kept, saved().last().models);
        const QList<PXTranslationHistoryDetailsModel> models = saved().last().models;
        ASSERT_EQ(models.size(), c.marked.size());
        for (int i = 0; i < models.size(); ++i) {
            EXPECT_EQ(models[i].untranslated(), c.marked[i]) << i;
            if (c.marked[i]) {
                EXPECT_EQ(models[i].resultText, "") << i;
            }
        }
        for (const PXTranslationHistoryDetailsModel& row : reported) {
            if (row.untranslated()) {
                EXPECT_EQ(row.resultText, "") << row.sourceText.toStdString();
            }
        }
    }
}

TEST_F(LiveSessionTest, OneSessionAtATime)
{
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    const quint64 id = session.sessionId();
    SubtitleRows other;
    other.handleTranslationFinal("keep", "留");
    EXPECT_FALSE(session.start(config(LiveEngineKind::cloudRecognition), &other));
    EXPECT_EQ(session.sessionId(), id);
    EXPECT_EQ(other.count(), 1);
    session.stop();
    EXPECT_TRUE(session.start(config(LiveEngineKind::cloudRecognition), &other));
    EXPECT_GT(session.sessionId(), id);
    session.stop();
}

TEST_F(LiveSessionTest, NoEngineOfTheKindStartsNothing)
{
    LiveSession::Parts parts = session.parts();
    parts.engines = [](LiveEngineKind) { return std::unique_ptr<LiveEngine>(); };
    session.setParts(parts);
    rows.handleTranslationFinal("keep", "留");
    EXPECT_FALSE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    EXPECT_FALSE(session.isActive());
    EXPECT_EQ(rows.count(), 1);
    EXPECT_TRUE(log.calls.isEmpty());
}

// A service that takes the sound and never gives a result is told to the
// user once sound has gone in for the answer time with no result; the
// session goes on, and at the stop its recording is kept as a session
// without lines. A service that answers, or a quiet room, is told nothing,
// and a quiet session without rows leaves no recording.
TEST_F(LiveSessionTest, AServiceThatHearsSoundAndNeverAnswersIsToldAndTheRecordingKept)
{
    const struct {
        const char* name;
        int amplitude;
        bool answers;
        bool told;
        bool kept;
    } cases[] = {
        { "sound, no answer", 8000, false, true, true },
        { "sound, answers", 8000, true, false, true },
        { "quiet room, no answer", 0, false, false, false },
    };
    session.setAnswerTimeout(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PersistKeys::historyListKey(defaults).write({});
        frames->amplitude = c.amplitude;
        SignalLog warnings(&session, &LiveSession::warning);
        ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
        ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
        const QString fileName = session.fileName();
        QTimer answering;
        QObject::connect(&answering, &QTimer::timeout, [&] { engine->delegate->engineResult("Hi", "嗨", false); });
        if (c.answers)
            answering.start(50);
        if (c.told) {
            ASSERT_TRUE(TestEnv::waitFor([&] { return warnings.count() == 1; }, 30000));
            EXPECT_EQ(warnings[0][0].toULongLong(), session.sessionId());
            EXPECT_TRUE(warnings[0][1].toString().contains("语音服务没有应答"))
                << warnings[0][1].toString().toStdString();
            TestEnv::spin(500);
            EXPECT_EQ(warnings.count(), 1) << "told once";
            EXPECT_EQ(session.state(), LiveSessionState::running) << "the session goes on";
        } else {
            TestEnv::spin(900);
            EXPECT_EQ(warnings.count(), 0);
        }
        answering.stop();
        session.stop();
        EXPECT_EQ(QFile::exists(recorder->path(fileName)), c.kept);
        const QList<PXHistoryListModel> records = saved();
        ASSERT_EQ(records.size(), c.kept ? 1 : 0);
        if (c.kept) {
            EXPECT_EQ(records[0].fileName, fileName);
        }
        if (c.told) {
            EXPECT_TRUE(records[0].models.isEmpty());
        }
        TestEnv::spin(1100); // the next session gets another second
    }
}

// A record that cannot be written (the sessions folder cannot be made) is
// kept beside the recording; the user is told that saving failed, where it
// could not be saved and where the record is now.
TEST_F(LiveSessionTest, ASaveThatFailsKeepsTheRecordBesideTheRecordingAndSaysWhere)
{
    const QString root = SavedSessionStore::rootFolder();
    QDir().mkpath(QFileInfo(root).absolutePath());
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SignalLog warnings(&session, &LiveSession::warning);
    SignalLog ended(&session, &LiveSession::ended);
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    const QString fileName = session.fileName();
    engine->delegate->engineResult("Hello world", "你好世界", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
    session.stop();

    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][1].toBool());
    EXPECT_TRUE(session.saveFailed());
    ASSERT_EQ(warnings.count(), 1);
    const QString message = warnings[0][1].toString();
    EXPECT_TRUE(message.contains("会话未能保存")) << message.toStdString();
    EXPECT_TRUE(message.contains("sessions")) << message.toStdString();
    EXPECT_TRUE(message.contains(fileName + ".json")) << message.toStdString();
    EXPECT_TRUE(QFile::exists(recorder->path(fileName)));
    QFile beside(QDir(dir.path()).filePath(fileName + ".json"));
    ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    const std::optional<PXHistoryListModel> kept
        = PXHistoryListModel::fromJson(QJsonDocument::fromJson(beside.readAll()).object());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->fileName, fileName);
    EXPECT_EQ(kept->title, "同声传译(系统)(超精)");
    ASSERT_EQ(kept->models.size(), 1);
    EXPECT_EQ(kept->models[0].resultText, "你好世界");
    EXPECT_EQ(rows.count(), 1) << "the rows stay";
    QFile::remove(root);

    // The next session saves as usual and tells nothing.
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->delegate->engineResult("Again", "再来", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
    session.stop();
    EXPECT_FALSE(session.saveFailed());
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(saved().size(), 1);
}

// A recording that could not be made or written whole is told at the stop,
// with the rows saved as usual.
TEST_F(LiveSessionTest, ARecordingThatCouldNotBeWrittenIsTold)
{
    recorder->problem = QStringLiteral("录音未能完整写入 /x/1.caf（磁盘空间不足或无法写入）");
    SignalLog warnings(&session, &LiveSession::warning);
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    engine->delegate->engineResult("Hello", "你好", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
    session.stop();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings[0][1].toString(), recorder->problem);
    EXPECT_EQ(saved().size(), 1);
}

// A recording that cannot be made at the start (its folder full) is told as
// the session starts, saying that the rows are still kept; the session runs
// on, is saved with its rows, and its end does not say it again.
TEST_F(LiveSessionTest, ARecordingThatCannotBeMadeIsToldAtTheStartAndTheRowsAreStillSaved)
{
    recorder->cannotCreate = true;
    SignalLog warnings(&session, &LiveSession::warning);
    QList<LiveSessionState> statesAtWarning;
    QObject::connect(&session, &LiveSession::warning, &session,
        [&](quint64, const QString&) { statesAtWarning << session.state(); });
    ASSERT_TRUE(session.start(config(LiveEngineKind::cloudTranslation), &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return warnings.count() == 1; }));
    EXPECT_EQ(statesAtWarning, QList<LiveSessionState> { LiveSessionState::running });
    const QString problem = recorder->recordingProblem();
    ASSERT_TRUE(problem.contains(recorder->path(session.fileName()))) << problem.toStdString();
    EXPECT_EQ(warnings[0][0].toULongLong(), session.sessionId());
    EXPECT_EQ(warnings[0][1].toString(), LiveSession::recordingNotMadeMessage(problem));
    EXPECT_TRUE(warnings[0][1].toString().contains("识别的文字仍会显示")) << warnings[0][1].toString().toStdString();

    engine->delegate->engineResult("Hello", "你好", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
    session.stop();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !session.isActive(); }));
    EXPECT_EQ(warnings.count(), 1) << "said again at the end";
    ASSERT_EQ(saved().size(), 1);
    EXPECT_EQ(saved()[0].models.size(), 1);
}
