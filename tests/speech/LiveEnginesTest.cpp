/*
 * Runs a live session with the real operator engine from start to saved record, against a scripted
 * account server that hands out the key and a fake socket that plays the recogniser. A start first
 * asks for the key, then opens the socket with it; audio frames go out, recognised texts come back
 * and are passed to a translator double, which the tests answer by hand. Stopping, a refused key
 * and a lost connection are checked by the session's state, its signals, the peer's connections
 * and the saved history.
 */
#include "LiveFakes.h"
#include "SignalLog.h"
#include "network/FNetworkTool.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "records/PXHistoryListModel.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "speech/cloud/WRSDKEJManager.h"
#include "speech/cloud/WRSDKManager.h"
#include "speech/operator/OperatorRecognizerEngine.h"
#include "speech/operator/OrvTool.h"
#include "speech/session/LiveSession.h"
#include "speech/session/LiveSessionParts.h"
#include "speech/session/SubtitleRows.h"
#include "support/AccountServerFixture.h"
#include "support/FakeWebSocketPeer.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LiveFakes;

namespace {

QJsonObject keyReply(const QString& key)
{
    // The result is JSON packed as text inside the JSON reply, so the engine has to parse a second
    // time to reach asr_key. The success flag is likewise the text "true" and not a boolean.
    const QString result
        = QString::fromUtf8(QJsonDocument(QJsonObject { { "asr_key", key } }).toJson(QJsonDocument::Compact));
    return QJsonObject { { "isSucceed", "true" }, { "message", "" }, { "result", result } };
}

// The session with the real operator's engine against a scripted account
// server and a fake recogniser socket; capture, routing and recording are
// test doubles fed with a generated tone.
class OperatorEngineTest : public AccountServerFixture {
protected:
    void SetUp() override
    {
        // A failed assertion in the base SetUp only returns from that function; the wrapper makes
        // this one return too, so nothing is built on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(AccountServerFixture::SetUp());
        // The engines' settings hold the signed-in user.
        signInUser(QStringLiteral("u9"));
        ASSERT_TRUE(orv.start());
        // The address comes from the started peer and must be in place before a test starts the
        // session, or the engine would not reach the fake socket.
        endpoints.recognizerURL = orv.origin() + QStringLiteral("/asr");
        ASSERT_TRUE(dir.isValid());
        LiveSession::Parts parts;
        // The engines are the real ones, built on the services below; the parts that follow are
        // doubles, so no sound device is needed.
        parts.engines = LiveSessionParts::engines(speechManager, headphonesSpeechManager, orvTool, network);
        parts.route = std::make_shared<Route>(&log);
        parts.frames = std::make_shared<Frames>(&log);
        parts.recorder = std::make_shared<Recorder>(&log, dir.path());
        parts.translator = translator;
        session.setParts(parts);
        config.engine = LiveEngineKind::operatorRecognizer;
        config.source.translationKey = QStringLiteral("en");
        config.target.translationKey = QStringLiteral("zh-Hans");
        config.historyTitle = QStringLiteral("同声传译(系统)(高精)");
    }
    void TearDown() override
    {
        // The session stops first because it still uses the socket and the account server's
        // client; the base fixture, which provides that client and the defaults, goes last.
        session.stop();
        orvTool.closeSocket();
        AccountServerFixture::TearDown();
    }

    // Member order matters from here on: endpoints, defaults and network come before the services
    // built on them, and the services before the session. Destruction runs in reverse, so the
    // session goes before the services it was given.
    FakeWebSocketPeer orv;
    // The engines' services: the operator's recogniser aimed at the fake socket.
    Endpoints endpoints;
    Defaults& defaults = accountDefaults();
    FNetworkTool& network = accountClient();
    OrvTool orvTool { endpoints, defaults };
    WRSDKManager speechManager { endpoints, network };
    WRSDKEJManager headphonesSpeechManager { endpoints, defaults };
    QTemporaryDir dir;
    Log log;
    // Kept as a member so that tests can read the collected requests and choose when, and whether,
    // each is answered.
    std::shared_ptr<Translator> translator = std::make_shared<Translator>();
    LiveSession session { defaults };
    LiveSessionConfig config;
    SubtitleRows rows;
};

}

TEST(OperatorRecognizerEngineKey, KeyIsReadFromTheResultText)
{
    // Only a string counts as a key: the number 5 is not turned into "5", and text that cannot be
    // parsed gives an empty key instead of an error.
    EXPECT_EQ(OperatorRecognizerEngine::asrKey(R"({"asr_key":"abc"})"), "abc");
    EXPECT_EQ(OperatorRecognizerEngine::asrKey(R"({"asr_key":5})"), "");
    EXPECT_EQ(OperatorRecognizerEngine::asrKey("not json"), "");
    EXPECT_EQ(OperatorRecognizerEngine::asrKey(""), "");
}

TEST_F(OperatorEngineTest, FramesGoToTheSocketTextsAreTranslatedAndTheStopClosesWith1000)
{
    // The ampersand and the space check the escaping: put into the address as it is, the key would
    // end at "k" and the rest would be read as another parameter.
    peer.script("/api/Member/GetORVToken", ScriptedReply::json(keyReply("k&y 1")));
    ASSERT_TRUE(session.start(config, &rows));
    ASSERT_TRUE(orv.waitForConnections(1));
    const auto& connection = orv.connections()[0];
    EXPECT_EQ(connection.path, "/asr");
    EXPECT_EQ(connection.query.queryItemValue("key", QUrl::FullyDecoded), "k&y 1");
    // The recogniser's type is the source language's translationKey, set to "en" in SetUp.
    EXPECT_EQ(connection.query.queryItemValue("type"), "en");
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    ASSERT_TRUE(orv.waitForFrames(0, 10));
    for (const auto& frame : orv.connections()[0].frames) {
        EXPECT_TRUE(frame.binary);
        EXPECT_EQ(frame.data.size(), 640);
    }

    // Type 1 is an interim text and type 2 a final one. The empty message between them must not
    // lead to a translation, so three messages make two requests.
    orv.sendText(0, R"({"text":"hello","type":1})");
    orv.sendText(0, "");
    orv.sendText(0, R"({"text":"hello world","type":2})");
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 2; }));
    EXPECT_FALSE(translator->requests[0].isFinal);
    EXPECT_TRUE(translator->requests[1].isFinal);
    EXPECT_EQ(translator->requests[1].text, "hello world");
    // Only the final text is answered; the interim request stays open and must not keep the row
    // from getting its translation. The reply comes before the stop so that the record contains
    // it.
    translator->requests[1].reply(Json(QJsonObject { { "text", "hello world" }, { "translated_text", "你好世界" } }));

    session.stop();
    ASSERT_TRUE(orv.waitForClose(0));
    EXPECT_EQ(orv.connections()[0].closeCode, 1000);
    const QList<PXHistoryListModel> records = PersistKeys::historyListKey(defaults).read();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].models[0].resultText, "你好世界");
}

TEST_F(OperatorEngineTest, RefusedKeyEndsTheStartWithoutASocket)
{
    peer.script("/api/Member/GetORVToken",
        ScriptedReply::json(QJsonObject { { "isSucceed", "false" }, { "message", "无权限" } }));
    // Connected before the start, so that the signal cannot be missed however early the refusal
    // comes.
    SignalLog interrupted(&session, &LiveSession::interrupted);
    ASSERT_TRUE(session.start(config, &rows));
    ASSERT_TRUE(TestEnv::waitFor([&] { return interrupted.count() == 1; }));
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    // No handshake at all shows that the socket waits for a valid key.
    EXPECT_EQ(orv.handshakes(), 0);
    EXPECT_TRUE(PersistKeys::historyListKey(defaults).read().isEmpty());
}

TEST_F(OperatorEngineTest, StopBeforeTheKeyArrivesOpensNoSocket)
{
    // The key comes 300 ms late, which leaves time to stop the session while the request is still
    // out.
    peer.script("/api/Member/GetORVToken", ScriptedReply::json(keyReply("late")).after(300));
    ASSERT_TRUE(session.start(config, &rows));
    ASSERT_TRUE(peer.waitForRequests(1));
    session.stop();
    // Waits well past the reply's 300 ms: a late key that still opened a socket would be seen by
    // the checks below.
    TestEnv::spin(600);
    EXPECT_EQ(orv.handshakes(), 0);
    EXPECT_FALSE(log.calls.contains("rec.start"));
}

TEST_F(OperatorEngineTest, LostConnectionStopsTheSessionOnce)
{
    peer.script("/api/Member/GetORVToken", ScriptedReply::json(keyReply("key1")));
    SignalLog interrupted(&session, &LiveSession::interrupted);
    ASSERT_TRUE(session.start(config, &rows));
    ASSERT_TRUE(orv.waitForConnections(1));
    ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
    // A final text with its translation gives the session one finished row, so there is something
    // to save when the connection drops.
    orv.sendText(0, R"({"text":"one","type":2})");
    ASSERT_TRUE(TestEnv::waitFor([&] { return translator->requests.size() == 1; }));
    translator->requests[0].reply(Json(QJsonObject { { "text", "one" }, { "translated_text", "一" } }));
    orv.abort(0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return interrupted.count() == 1; }));
    // Gives a second interruption time to arrive; without it the count of one would prove little.
    TestEnv::spin(100);
    EXPECT_EQ(interrupted.count(), 1);
    EXPECT_EQ(session.state(), LiveSessionState::idle);
    // A lost connection ends the session but keeps what was said so far: the one row is saved as a
    // record.
    EXPECT_EQ(PersistKeys::historyListKey(defaults).read().size(), 1);
}

// Each way the operator's recogniser can fail says why, once, before the
// session goes back to idle: the key cannot be had (an HTTP error, a refusal
// without a message, a reply without a key), the recogniser refuses the
// handshake, or an open connection is lost.
TEST_F(OperatorEngineTest, EachFailureSaysWhyBeforeTheSessionEnds)
{
    // Names the stage at which a case fails. Key failures come from the scripted reply alone; the
    // other two stages need the refusal status or the abort below.
    enum class Step { key, handshake, open };
    const struct {
        const char* name;
        ScriptedReply keyReply;
        Step failAt;
        QString message;
    } cases[] = {
        { "key: HTTP 500", ScriptedReply::text("Internal Server Error", 500), Step::key,
            OperatorRecognizerEngine::keyFailureText() },
        { "key: refused without a message",
            ScriptedReply::json(QJsonObject { { "isSucceed", "false" }, { "message", "" } }), Step::key,
            OperatorRecognizerEngine::keyFailureText() },
        { "key: no asr_key", ScriptedReply::json(QJsonObject { { "isSucceed", "true" }, { "result", "{}" } }),
            Step::key, OperatorRecognizerEngine::keyFailureText() },
        { "handshake refused", ScriptedReply::json(keyReply("key-h")), Step::handshake,
            OperatorRecognizerEngine::refusedText() },
        { "connection lost", ScriptedReply::json(keyReply("key-l")), Step::open, OperatorRecognizerEngine::lostText() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.script("/api/Member/GetORVToken", c.keyReply);
        // Set anew for each case because the peer is shared: 0 lifts the 403 of the handshake
        // case, so that the next one can connect.
        orv.setRefuseStatus(c.failAt == Step::handshake ? 403 : 0);
        // The peer keeps its connections across cases, so the count before the start is also the
        // index of the connection this case opens.
        const int connections = int(orv.connections().size());
        SignalLog failed(&session, &LiveSession::failed);
        QStringList order;
        // Declared after the list, so it is destroyed first at the end of each round. That
        // disconnects the lambdas before the list they write to is gone, and before the next case
        // starts the same session.
        QObject context;
        QObject::connect(&session, &LiveSession::failed, &context, [&] { order << "failed"; });
        QObject::connect(&session, &LiveSession::interrupted, &context, [&] { order << "interrupted"; });
        ASSERT_TRUE(session.start(config, &rows));
        if (c.failAt == Step::open) {
            ASSERT_TRUE(orv.waitForConnections(connections + 1));
            ASSERT_TRUE(TestEnv::waitFor([&] { return session.state() == LiveSessionState::running; }));
            TestEnv::spin(100);
            orv.abort(connections);
        }
        // The interruption is the later of the two signals, so waiting for it covers the message
        // as well. The exact list then checks both the order and that neither came twice.
        ASSERT_TRUE(TestEnv::waitFor([&] { return order.contains("interrupted"); }, 30000));
        TestEnv::spin(100);
        EXPECT_EQ(order, (QStringList { "failed", "interrupted" }));
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed[0][0].toString(), c.message);
        EXPECT_EQ(session.state(), LiveSessionState::idle);
        // All cases share one OrvTool, so its socket is closed here and the next case starts
        // without a connection left over.
        orvTool.closeSocket();
    }
}
