/*
 * Runs a WRSDKManager against a scripted token peer and a fake speech service, and checks the
 * handshake, the callbacks, the log and the token refresh. The callbacks write prefixed lines into
 * one shared list, so a test can compare their texts and their order at once. A session goes from
 * the token request through the delegate's notice to the connection and the first audio;
 * startSession waits for each of these in turn, and the tests send service messages only after
 * that. The timers are replaced too, so a refresh happens when a test fires it.
 */
#include "speech/cloud/WRSDKManager.h"

#include "speech/SpeechManagerFixture.h"
#include "speech/spx/SpeechConnection.h"

#include <QJsonArray>

namespace {
// Counts the calls instead of setting a flag, so a test can also see that a token refresh does not
// announce a second initialisation.
struct Delegate : WRSDKDelegate {
    void didWRSDKInit() override { ++inits; }
    int inits = 0;
};

// Builds the nested form in which a translation arrives: a "Translations" array with one entry per
// target language. The language here has to agree with the "zh-Hans" target that startSession asks
// for.
QJsonObject translationOf(const QString& text)
{
    return QJsonObject { { "Translations",
        QJsonArray { QJsonObject { { "Language", "zh-Hans" }, { "Text", text } } } } };
}

class WRSDKManagerTest : public SpeechManagerFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes before the manager is built from endpoints and network, and
        // TearDown undoes the two in reverse order.
        SpeechManagerFixture::SetUp();
        manager = std::make_unique<WRSDKManager>(endpoints, network);
        // Has to be in place before a session starts, because the refresh timer is then made by
        // the test's factory and fires on demand instead of after eight minutes.
        manager->azTokenManager.setTimerFactory(timers.oneShotFactory<AzRefreshTimer>());
        manager->delegate = &delegate;
        manager->didSelectItem = [this](const QString& t) { calls.add("item:" + t); };
        manager->didSelectItemReslut = [this](const QString& t) { calls.add("result:" + t); };
        manager->didSelectError = [this](const QString& t) { calls.add("error:" + t); };
        manager->didCancel = [this](spx::CancellationErrorCode code, const QString&) {
            calls.add(QStringLiteral("cancel:%1").arg(int(code)));
        };
        manager->didSelectItemTran = [this](const QString& t, const QString& r) { calls.add("tran:" + t + "=" + r); };
        manager->didSelectItemTranReslut
            = [this](const QString& t, const QString& r) { calls.add("tranResult:" + t + "=" + r); };
    }
    void TearDown() override
    {
        // Destroys the manager while the fixture's network and fake service are still set up, so
        // nothing of a running session outlives what it talks to.
        manager.reset();
        SpeechManagerFixture::TearDown();
    }

    // Starts a session and waits until the service has its connection
    // (the connection at index `connection` of the peer).
    void startSession(bool translate, int connection = 0)
    {
        // The first token answers the session's start, the second the refresh. Tests that never
        // fire the timer leave the second one unused.
        peer.script(kTokenPath, QList<ScriptedReply> { tokenReply("token-one"), tokenReply("token-two") });
        if (translate)
            manager->startTranslation(language("en-US", "en"), language("zh-CN", "zh-Hans"));
        else
            manager->startRecognition(language("en-US", "en"));
        // Waits for exactly one call, so a test that starts a second session must set the counter
        // back to 0 first. A failed ASSERT returns from this helper only, not from the calling
        // test.
        ASSERT_TRUE(TestEnv::waitFor([&] { return delegate.inits == 1; }));
        // Turns an index into a count: connection 0 exists once one connection has been made.
        ASSERT_TRUE(speech.waitForConnections(connection + 1));
        manager->write(QByteArray(spx::SpeechConnection::audioChunkBytes, '\1'));
        // Holds the test back until the audio has gone out on this connection; the tests ask
        // requestIdOf for the id only after this.
        ASSERT_TRUE(speech.waitForFrames(connection, 4));
    }

    Delegate delegate;
    Calls calls;
    // Held by pointer so that TearDown can destroy it early and the refresh test can replace it
    // between two sessions.
    std::unique_ptr<WRSDKManager> manager;
};
}

// Sends five messages of which three may reach a callback. Also covers the loss of the connection,
// which has to be reported once as an error and once as a cancellation.
TEST_F(WRSDKManagerTest, TranslationSessionIsBuiltFromTheTokenAndReportsResults)
{
    startSession(true);
    const auto& conn = speech.connections()[0];
    EXPECT_EQ(conn.header("authorization"), QByteArray("Bearer token-one"));
    EXPECT_EQ(conn.path, QStringLiteral("/s2s/eastasia"));
    EXPECT_EQ(conn.query.queryItemValue("from"), QStringLiteral("en-US"));
    EXPECT_EQ(conn.query.queryItemValue("to"), QStringLiteral("zh-Hans"));
    EXPECT_EQ(manager->method, WRSDKMethod::translation);
    ASSERT_TRUE(manager->translation);
    EXPECT_FALSE(manager->reco);

    // The service's messages carry the id of the client's own request, so it is read from what the
    // client sent.
    const QString id = requestIdOf(0);
    // An intermediate text without a translation must stay silent; otherwise it would be the first
    // entry in the list compared below.
    speech.sendText(
        0, PeerFrame::message("translation.hypothesis", id, QJsonObject { { "Text", "no translation yet" } }));
    speech.sendText(0,
        PeerFrame::message("translation.hypothesis", id,
            QJsonObject { { "Text", "hello" }, { "Translation", translationOf("你好") } }));
    speech.sendText(0,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Hello." },
                { "Translation", translationOf("你好。") } }));
    // A phrase with no recognised speech must not produce a result line either.
    speech.sendText(
        0, PeerFrame::message("translation.phrase", id, QJsonObject { { "RecognitionStatus", "NoMatch" } }));
    // A sentence the service did not translate comes without a translation.
    speech.sendText(0,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Bye." },
                { "Translation",
                    QJsonObject { { "TranslationStatus", "Error" }, { "FailureReason", "no translator" } } } }));
    // The messages are sent in order, so an unwanted callback for an earlier one would already
    // stand in the list when the third entry arrives, and the exact comparison would fail.
    ASSERT_TRUE(TestEnv::waitFor([&] { return calls.list().size() >= 3; }));
    EXPECT_EQ(calls.list(), (QStringList { "tran:hello=你好", "tranResult:Hello.=你好。", "tranResult:Bye.=" }));
    EXPECT_EQ(logs.count("微软翻译无译文: no translator"), 1);
    const QStringList lines = logs.list();
    EXPECT_TRUE(lines.contains("微软翻译"));
    EXPECT_TRUE(lines.contains("开始识别"));
    // This line belongs to the recognition mode, whose test expects it; its absence shows that
    // only the translation path ran.
    EXPECT_FALSE(lines.contains("开始初始化识别"));

    // A close code after which a new connection would fail the same way.
    speech.close(0, 4000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return calls.count("cancel:") == 1; }));
    EXPECT_EQ(calls.count("error:"), 1);
    // Compares a whole entry, so it holds only if the error text is empty. The reason appears in
    // the log line instead, while recognition passes it to didSelectError.
    EXPECT_TRUE(calls.list().contains(QStringLiteral("error:")));
    EXPECT_TRUE(
        calls.list().contains(QStringLiteral("cancel:%1").arg(int(spx::CancellationErrorCode::ConnectionFailure))));
    ASSERT_TRUE(TestEnv::waitFor([&] { return logs.count("微软翻译取消: connection lost") == 1; }));
    EXPECT_EQ(logs.count("tran=TranslationRecognizer("), 1);
}

// The counterpart for plain recognition: intermediate texts go to didSelectItem and final ones to
// didSelectItemReslut. The service sends the first in "Text" and the second in "DisplayText".
TEST_F(WRSDKManagerTest, RecognitionSessionReportsTextAndLogsEachResult)
{
    startSession(false);
    EXPECT_EQ(speech.connections()[0].path, QStringLiteral("/stt/eastasia"));
    EXPECT_EQ(speech.connections()[0].query.queryItemValue("language"), QStringLiteral("en-US"));
    const QString id = requestIdOf(0);
    speech.sendText(0, PeerFrame::message("speech.hypothesis", id, QJsonObject { { "Text", "good mor" } }));
    speech.sendText(0,
        PeerFrame::message("speech.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "Good morning." } }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return calls.list().size() >= 2; }));
    EXPECT_EQ(calls.list(), (QStringList { "item:good mor", "result:Good morning." }));
    const QStringList lines = logs.list();
    EXPECT_TRUE(lines.contains("开始初始化识别"));
    EXPECT_TRUE(lines.contains("微软识别"));
    EXPECT_TRUE(lines.contains("微软识别中间结果: good mor"));
    EXPECT_TRUE(lines.contains("微软识别结果: Good morning."));
    EXPECT_LT(lines.indexOf("开始初始化识别"), lines.indexOf("微软识别"));

    // A close code after which a new connection would fail the same way.
    speech.close(0, 4000);
    // Unlike in translation mode, the callback gets the reason itself.
    ASSERT_TRUE(TestEnv::waitFor([&] { return calls.count("error:connection lost") == 1; }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return calls.count("cancel:") == 1; }));
    EXPECT_EQ(logs.count("微软识别取消: connection lost"), 1);
}

// Runs one full session per mode on the same fake service: start, refresh, reconnect with the new
// token, end. The recognizer must take the new token while it runs, without being built again.
TEST_F(WRSDKManagerTest, RefreshEvery480SecondsGoesToTheRunningRecognizerOfEitherMode)
{
    for (const bool translate : { true, false }) {
        SCOPED_TRACE(translate);
        // The service keeps counting connections across both passes, and each pass makes two. The
        // first uses 0 and, after the reconnect, 1; the second starts at 2 and reconnects as 3.
        const int first = int(speech.connections().size());
        startSession(translate, first);
        ASSERT_EQ(timers.pending(), 1);
        EXPECT_EQ(timers.lastInterval(), 480 * 1000);
        ASSERT_TRUE(timers.fireNext());
        // One request came from the start and one from the fired timer. The count begins again in
        // the second pass because of peer.clear() below.
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kTokenPath) == 2; }));
        // The casts give both branches of the conditional the same type, the base class that holds
        // the token.
        spx::Recognizer* running = translate ? static_cast<spx::Recognizer*>(manager->translation.get())
                                             : static_cast<spx::Recognizer*>(manager->reco.get());
        ASSERT_TRUE(TestEnv::waitFor([&] { return running->authorizationToken() == "token-two"; }));
        EXPECT_EQ(delegate.inits, 1);
        // The timer is a one-shot, so a pending one here means that the refresh has armed the
        // next.
        EXPECT_EQ(timers.pending(), 1);

        // The service ends the connection: the next audio opens it again with the new token.
        speech.close(first, 1000);
        // Lets the client notice the close first, so that the audio written next meets a closed
        // connection and has to open a new one.
        TestEnv::spin(100);
        manager->write(QByteArray(spx::SpeechConnection::audioChunkBytes, '\1'));
        ASSERT_TRUE(speech.waitForConnections(first + 2));
        EXPECT_EQ(speech.connections()[first + 1].header("authorization"), QByteArray("Bearer token-two"));

        // Every end stops the refresher.
        if (translate)
            manager->endTranslation();
        else
            manager->endRecognition();
        EXPECT_EQ(timers.pending(), 0);
        EXPECT_FALSE(manager->azTokenManager.isRunning());

        // The new manager needs its timer factory and delegate again. The text callbacks are left
        // out because this test does not look at them.
        manager = std::make_unique<WRSDKManager>(endpoints, network);
        manager->azTokenManager.setTimerFactory(timers.oneShotFactory<AzRefreshTimer>());
        manager->delegate = &delegate;
        // If this stayed at 1, the wait in startSession would pass at once, before the second
        // session had its token.
        delegate.inits = 0;
        peer.clear();
    }
}

// Ends the session while its token request is still under way. The late reply must not bring the
// ended session to life: no notice, no recognizer, no connection and no refresh timer.
TEST_F(WRSDKManagerTest, TokenArrivingAfterTheEndIsDropped)
{
    peer.script(kTokenPath, tokenReply("late-token").after(300));
    manager->startTranslation(language("en-US", "en"), language("zh-CN", "zh-Hans"));
    manager->endTranslation();
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kTokenPath) == 1; }));
    // Waits well past the 300 ms delay of the reply, so the checks below run after the token has
    // come in.
    TestEnv::spin(600);
    EXPECT_EQ(delegate.inits, 0);
    EXPECT_FALSE(manager->translation);
    EXPECT_EQ(speech.handshakes(), 0);
    EXPECT_EQ(timers.pending(), 0);
    const QStringList lines = logs.list();
    EXPECT_GE(lines.indexOf("微软结束翻译"), lines.indexOf("暂停轮训"));
}

TEST_F(WRSDKManagerTest, EndClosesTheStreamAndStopsTheRecognizer)
{
    startSession(true);
    manager->endTranslation();
    // The end of the audio is sent as a frame with an empty body, so the stream is closed once the
    // last frame received is such a frame.
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const auto& f = speech.connections()[0].frames;
        return f.size() >= 3 && PeerFrame::read(f.last()).body.isEmpty();
    }));
    // The service confirms the end of the turn, and the client then closes with 1000, the
    // WebSocket code for a normal closure.
    speech.sendText(0, PeerFrame::message("turn.end", requestIdOf(0)));
    ASSERT_TRUE(speech.waitForClose(0));
    EXPECT_EQ(speech.connections()[0].closeCode, 1000);
    // Frames after the end go nowhere.
    manager->write(QByteArray(640, '\1'));
    // The stream object still exists after the end, but the 640 bytes just written must not be
    // waiting in it.
    EXPECT_EQ(manager->inputStream()->available(), 0);
    TestEnv::spin(100);
    EXPECT_EQ(calls.count("error:"), 0);
}

// Without a target language there is neither a recognizer nor an input stream, yet the delegate is
// told, so a caller waiting for the notice is not left hanging.
TEST_F(WRSDKManagerTest, MissingLanguageBuildsNothingButStillTellsTheDelegate)
{
    peer.script(kTokenPath, tokenReply("token-one"));
    manager->startTranslation(language("en-US", "en"), std::nullopt);
    ASSERT_TRUE(TestEnv::waitFor([&] { return delegate.inits == 1; }));
    EXPECT_FALSE(manager->translation);
    EXPECT_FALSE(manager->inputStream());
    // Gives a connection that should not be made the time to show up before it is ruled out.
    TestEnv::spin(100);
    EXPECT_EQ(speech.handshakes(), 0);

    // Ending with no stream only logs.
    manager->endRecognition();
    EXPECT_TRUE(logs.list().contains("微软结束识别"));
}
