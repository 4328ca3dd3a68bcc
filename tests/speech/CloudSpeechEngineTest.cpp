#include "speech/cloud/CloudSpeechEngine.h"

#include "LiveFakes.h"
#include "SignalLog.h"
#include "platform/core/Defaults.h"
#include "records/PXHistoryListModel.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "speech/SpeechManagerFixture.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/cloud/WRSDKManager.h"
#include "speech/operator/OrvTool.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveSessionParts.h"
#include "speech/session/SubtitleRows.h"

#include <QJsonArray>
#include <QMap>
#include <QTemporaryDir>

using namespace LiveFakes;

namespace {

// Counts a session's interrupted and ended signals, and whether the end saved a record.
struct SessionSignals {
    explicit SessionSignals(LiveSession& session)
    {
        QObject::connect(&session, &LiveSession::interrupted, &context, [this] { ++interrupted; });
        QObject::connect(&session, &LiveSession::ended, &context, [this](quint64, bool s) {
            ++ended;
            saved = s;
        });
    }
    QObject context;
    int interrupted = 0;
    int ended = 0;
    bool saved = false;
};

// A live session on the real cloud engine and a cloud manager of its own,
// against a scripted account server and a fake speech service; capture,
// routing and recording are test doubles.
class CloudSpeechEngineTest : public SpeechManagerFixture {
protected:
    void SetUp() override
    {
        SpeechManagerFixture::SetUp();
        UserBaseModel user;
        user.userId = QStringLiteral("u7");
        UserBaseModel::store(defaults, user);
        ASSERT_TRUE(dir.isValid());
        LiveSession::Parts parts;
        parts.engines = LiveSessionParts::engines(speechManager, headphonesSpeechManager, orvTool, network);
        parts.route = std::make_shared<Route>(&fakeLog);
        parts.frames = std::make_shared<Frames>(&fakeLog);
        parts.recorder = std::make_shared<Recorder>(&fakeLog, dir.path());
        parts.translator = std::make_shared<Translator>();
        session.setParts(parts);
        config.engine = LiveEngineKind::cloudTranslation;
        config.source = language("en-US", "en");
        config.target = language("zh-CN", "zh-Hans");
        config.historyTitle = QStringLiteral("同声传译");
    }
    void TearDown() override
    {
        session.stop();
        speechManager.azTokenManager.stop();
        SpeechManagerFixture::TearDown();
    }

    // Starts the session and waits until audio reaches the service.
    void startRunning()
    {
        peer.script(kTokenPath, tokenReply("token-one"));
        conn = int(speech.connections().size());
        ASSERT_TRUE(session.start(config, &rows));
        ASSERT_TRUE(speech.waitForConnections(conn + 1));
        ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
        ASSERT_TRUE(speech.waitForFrames(conn, 5));
        id = PeerFrame::read(speech.connections()[conn].frames[0]).header("X-RequestId");
    }

    void sayPhrase(const QString& text)
    {
        const QJsonArray list { QJsonObject { { "Language", "zh-Hans" }, { "Text", "译" + text } } };
        speech.sendText(conn,
            PeerFrame::message("translation.phrase", id,
                QJsonObject { { "RecognitionStatus", "Success" }, { "Text", text },
                    { "Translation", QJsonObject { { "TranslationStatus", "Success" }, { "Translations", list } } } }));
    }

    // A translation message of the service (hypothesis or phrase) with the
    // translation block given.
    void say(const char* path, const QString& text, const QJsonObject& translation)
    {
        QJsonObject body { { "Text", text }, { "Translation", translation } };
        if (QLatin1String(path) == QLatin1String("translation.phrase"))
            body.insert("RecognitionStatus", "Success");
        speech.sendText(conn, PeerFrame::message(path, id, body));
    }

    // The translation block of a text translated into the session's target.
    static QJsonObject translated(const QString& translation)
    {
        return QJsonObject { { "TranslationStatus", "Success" },
            { "Translations", QJsonArray { QJsonObject { { "Language", "zh-Hans" }, { "Text", translation } } } } };
    }

    // The engines' services, built on the fixture's endpoints.
    WRSDKManager speechManager { endpoints, network };
    WRSDKEJManager headphonesSpeechManager { endpoints, defaults };
    OrvTool orvTool { endpoints, defaults };
    QTemporaryDir dir;
    LiveFakes::Log fakeLog;
    LiveSession session { defaults };
    LiveSessionConfig config;
    SubtitleRows rows;
    QString id;
    int conn = 0;
};

}

TEST(CloudSpeechEngineMessages, EachCancellationTellsTheUserWhy)
{
    struct Case {
        spx::CancellationErrorCode code;
        const char* words;
    };
    const QList<Case> cases { { spx::CancellationErrorCode::Forbidden, "额度已用完" },
        { spx::CancellationErrorCode::AuthenticationFailure, "密钥被拒绝" },
        { spx::CancellationErrorCode::TooManyRequests, "请求过多" },
        { spx::CancellationErrorCode::BadRequestParameters, "识别设置" },
        { spx::CancellationErrorCode::ServiceError, "服务出错" },
        { spx::CancellationErrorCode::ConnectionFailure, "连接已断开" } };
    for (const Case& c : cases) {
        const QString text = CloudSpeechEngine::cancellationMessage(c.code);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("识别已停止"))) << text.toStdString();
    }
}

TEST_F(CloudSpeechEngineTest, ServiceErrorEndsTheSessionWithItsMessageAndKeepsTheRows)
{
    struct Case {
        const char* fault; // a phrase status, or a close code
        const char* words;
    };
    const QList<Case> cases { { "Forbidden", "额度已用完" }, { "TooManyRequests", "请求过多" },
        { "4000", "连接已断开" } };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        startRunning();
        SessionSignals seen(session);
        sayPhrase(QStringLiteral("Hello."));
        ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));

        bool code = false;
        const int close = QString::fromLatin1(c.fault).toInt(&code);
        if (code)
            speech.close(conn, close);
        else
            speech.sendText(conn,
                PeerFrame::message(
                    "translation.phrase", id, QJsonObject { { "RecognitionStatus", QString::fromLatin1(c.fault) } }));
        ASSERT_TRUE(TestEnv::waitFor([&] { return seen.ended == 1; }));
        EXPECT_EQ(seen.interrupted, 1);
        EXPECT_TRUE(session.interruptionMessage().contains(QString::fromUtf8(c.words)))
            << session.interruptionMessage().toStdString();
        EXPECT_EQ(session.state(), LiveSessionState::idle);
        EXPECT_TRUE(seen.saved); // the record of the rows so far is saved
        const QList<PXHistoryListModel> records = PersistKeys::historyListKey(defaults).read();
        ASSERT_EQ(records.size(), index + 1);
        ASSERT_EQ(records.last().models.size(), 1);
        EXPECT_EQ(records.last().models[0].resultText, QStringLiteral("译Hello."));
        ++index;
    }
}

TEST_F(CloudSpeechEngineTest, DroppedConnectionKeepsTheSessionRunning)
{
    startRunning();
    SessionSignals seen(session);
    sayPhrase(QStringLiteral("One."));
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));
    speech.abort(0);
    // The capture keeps writing: the next audio opens a new connection.
    ASSERT_TRUE(speech.waitForConnections(2));
    ASSERT_TRUE(speech.waitForFrames(1, 4));
    id = PeerFrame::read(speech.connections()[1].frames[0]).header("X-RequestId");
    const QJsonArray list { QJsonObject { { "Language", "zh-Hans" }, { "Text", "译Two." } } };
    speech.sendText(1,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Two." },
                { "Translation", QJsonObject { { "TranslationStatus", "Success" }, { "Translations", list } } } }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 2; }));
    EXPECT_EQ(session.state(), LiveSessionState::running);
    EXPECT_EQ(seen.interrupted, 0);
    EXPECT_TRUE(session.interruptionMessage().isEmpty());
}

TEST_F(CloudSpeechEngineTest, NoSpeechTokenEndsTheStartWithAMessage)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    const QList<Case> cases { { "dropped", ScriptedReply::dropped() },
        { "refused", ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "no" } }) } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.script(kTokenPath, c.reply);
        SessionSignals seen(session);
        ASSERT_TRUE(session.start(config, &rows));
        ASSERT_TRUE(TestEnv::waitFor([&] { return seen.ended == 1; }));
        EXPECT_EQ(seen.interrupted, 1);
        EXPECT_EQ(session.interruptionMessage(), CloudSpeechEngine::tokenFailureMessage());
        EXPECT_FALSE(seen.saved); // no rows, nothing saved
        EXPECT_EQ(speech.handshakes(), 0);
        EXPECT_FALSE(speechManager.azTokenManager.isRunning());
    }
}

TEST_F(CloudSpeechEngineTest, RefusedHandshakeEndsTheSessionWithItsMessage)
{
    struct Case {
        int status;
        const char* words;
    };
    for (const Case& c : { Case { 401, "密钥被拒绝" }, Case { 500, "连接已断开" } }) {
        SCOPED_TRACE(c.status);
        speech.setRefuseStatus(c.status);
        peer.script(kTokenPath, tokenReply("token-one"));
        SessionSignals seen(session);
        ASSERT_TRUE(session.start(config, &rows));
        ASSERT_TRUE(TestEnv::waitFor([&] { return seen.ended == 1; }));
        EXPECT_EQ(seen.interrupted, 1);
        EXPECT_TRUE(session.interruptionMessage().contains(QString::fromUtf8(c.words)))
            << session.interruptionMessage().toStdString();
        EXPECT_FALSE(seen.saved);
    }
}

// The user stops while the service still works on the last sentence: its
// answer, sent after the stop and before the turn's end, is in the saved
// record; the session stays in the stopping state until the turn ends. The
// same for the interpreting window's engine and the headphones' engine.
TEST_F(CloudSpeechEngineTest, AnswerAfterTheStopIsSavedWhenTheTurnEnds)
{
    headphonesSpeechManager.sub = QStringLiteral("headphones-key");
    for (const LiveEngineKind kind : { LiveEngineKind::cloudTranslation, LiveEngineKind::headphones }) {
        SCOPED_TRACE(int(kind));
        config.engine = kind;
        const qsizetype before = PersistKeys::historyListKey(defaults).read().size();
        startRunning();
        SessionSignals seen(session);
        sayPhrase(QStringLiteral("Hello."));
        ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1; }));

        session.stop();
        EXPECT_EQ(session.state(), LiveSessionState::stopping);
        TestEnv::spin(300);
        EXPECT_EQ(seen.ended, 0);
        sayPhrase(QStringLiteral("Said just before the stop."));
        ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 2; }));
        EXPECT_EQ(session.state(), LiveSessionState::stopping);
        speech.sendText(conn, PeerFrame::message("turn.end", id, QJsonObject {}));
        ASSERT_TRUE(TestEnv::waitFor([&] { return seen.ended == 1; }));
        EXPECT_TRUE(seen.saved);
        EXPECT_EQ(seen.interrupted, 0);
        const QList<PXHistoryListModel> records = PersistKeys::historyListKey(defaults).read();
        ASSERT_EQ(records.size(), before + 1);
        ASSERT_EQ(records.last().models.size(), 2);
        EXPECT_EQ(records.last().models[1].resultText, QStringLiteral("译Said just before the stop."));
    }
}

// A sentence the service recognised and did not translate (its final phrase
// carries an empty or a blank translation, one into another language only,
// or none at all, its translation having failed) is marked as a sentence
// whose text translation failed is: its row says so and carries no
// translation (not that of an interim text before it), the user is told
// once, and the row as it is kept while the session runs and the saved
// record are marked; the final result has no translation to be spoken. An
// interim phrase without a translation marks nothing and tells nothing; the
// sentences around it are translated as usual. The same for the
// interpreting window's engine and the headphones' engine.
TEST_F(CloudSpeechEngineTest, ASentenceTheServiceLeftUntranslatedIsMarkedAndToldOnce)
{
    headphonesSpeechManager.sub = QStringLiteral("headphones-key");
    const struct {
        const char* name;
        QJsonObject translation;
    } cases[] = {
        { "an empty translation", translated(QString()) },
        { "a blank translation", translated(QStringLiteral(" \n")) },
        { "a translation into another language only",
            QJsonObject { { "TranslationStatus", "Success" },
                { "Translations", QJsonArray { QJsonObject { { "Language", "en" }, { "Text", "Hello." } } } } } },
        { "none, the translation failed",
            QJsonObject { { "TranslationStatus", "Error" }, { "FailureReason", "no translator" },
                { "Translations", QJsonArray() } } },
    };
    for (const LiveEngineKind kind : { LiveEngineKind::cloudTranslation, LiveEngineKind::headphones }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(int(kind)) + " " + c.name);
            config.engine = kind;
            const qsizetype before = PersistKeys::historyListKey(defaults).read().size();
            startRunning();
            SessionSignals seen(session);
            SignalLog warnings(&session, &LiveSession::warning);
            SignalLog results(&session, &LiveSession::resultReceived);
            QMap<int, PXTranslationHistoryDetailsModel> kept;
            QObject context;
            QObject::connect(&session, &LiveSession::rowFinished, &context,
                [&](int position, const PXTranslationHistoryDetailsModel& row) { kept[position] = row; });

            // The first sentence: an interim without a translation, a
            // translated final.
            say("translation.hypothesis", "Goo", c.translation);
            say("translation.phrase", "Good.", translated("好。"));
            ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 1 && rows.rows()[0].sourceText == "Good."; }));
            EXPECT_EQ(rows.rows()[0].resultText, "好。");
            EXPECT_FALSE(rows.rows()[0].untranslated());
            EXPECT_EQ(warnings.count(), 0) << "an interim without a translation tells nothing";

            // The second: a translated interim, then the final without a
            // translation.
            say("translation.hypothesis", "Hel", translated("译Hel"));
            ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 2 && rows.rows()[1].resultText == "译Hel"; }));
            say("translation.phrase", "Hello.", c.translation);
            ASSERT_TRUE(TestEnv::waitFor([&] { return rows.rows()[1].sourceText == "Hello."; }));
            EXPECT_TRUE(rows.rows()[1].untranslated());
            EXPECT_EQ(rows.rows()[1].resultText, "");
            ASSERT_EQ(warnings.count(), 1);
            EXPECT_TRUE(warnings[0][1].toString().contains(QStringLiteral("未翻译")));
            ASSERT_TRUE(kept.contains(1));
            EXPECT_TRUE(kept[1].untranslated());
            EXPECT_EQ(kept[1].resultText, "");
            ASSERT_GE(results.count(), 1);
            const QVariantList last = results[results.count() - 1];
            EXPECT_EQ(last[0].toString(), "Hello.");
            EXPECT_EQ(last[1].toString(), "") << "nothing of it to speak";
            EXPECT_TRUE(last[2].toBool());

            // The third is translated as usual; nobody is told again.
            sayPhrase(QStringLiteral("Next."));
            ASSERT_TRUE(TestEnv::waitFor([&] { return rows.count() == 3; }));
            EXPECT_EQ(rows.rows()[2].resultText, "译Next.");
            EXPECT_FALSE(rows.rows()[2].untranslated());

            session.stop();
            speech.sendText(conn, PeerFrame::message("turn.end", id, QJsonObject {}));
            ASSERT_TRUE(TestEnv::waitFor([&] { return seen.ended == 1; }));
            EXPECT_EQ(warnings.count(), 1) << "told once a session";
            const QList<PXHistoryListModel> records = PersistKeys::historyListKey(defaults).read();
            ASSERT_EQ(records.size(), before + 1);
            const QList<PXTranslationHistoryDetailsModel> models = records.last().models;
            ASSERT_EQ(models.size(), 3);
            EXPECT_EQ(models, rows.rows());
            EXPECT_EQ(QList<bool>({ models[0].untranslated(), models[1].untranslated(), models[2].untranslated() }),
                QList<bool>({ false, true, false }));
            EXPECT_EQ(models[1].sourceText, "Hello.");
            EXPECT_EQ(models[1].resultText, "");
            EXPECT_EQ(kept.values(), models);
        }
    }
}
