/*
 * Tests how the token manager fetches a speech token, hands it over and keeps it fresh, using
 * scripted replies and timers fired by hand. The first token goes to the delegate; later ones go
 * to the recognizer the delegate names, if there is one. A handled reply arms the next timer,
 * unless it was a refusal, the retries are used up or the manager was stopped. Tests start the
 * manager, wait for a total of handled replies and then fire the pending timer to cause the next
 * fetch.
 */
#include "speech/cloud/AzTokenManager.h"

#include "network/NetworkFixture.h"
#include "platform/core/AESCode.h"
#include "speech/cloud/ITranslationRecognizer.h"
#include "support/ManualClock.h"

#include <QJsonObject>

namespace {
// 32 and 16 bytes, the key and block sizes of AES-256. tokenReply encrypts with this pair and
// SetUp gives the same one to the manager, so the two must stay in step.
const QByteArray kKey = "0123456789abcdef0123456789ABCDEF";
const QByteArray kIv = "fedcba9876543210";
const QString kPath = QStringLiteral("/api/SecretKey/GetToken");

// Plays both parts, delegate and recognizer, and keeps the tokens of each route apart, so a test
// can tell how a token was delivered. With hasRecognizer false the recognizer is null.
class Receiver : public AzTokenDelegate, public ITranslationRecognizer {
public:
    void didReceiveToken(const AzTokenModel& model) override { firstTokens.append(model); }
    ITranslationRecognizer* currentTranslationRecognizer() override { return hasRecognizer ? this : nullptr; }
    void setAuthorizationToken(const QString& token) override { refreshed.append(token); }

    QList<AzTokenModel> firstTokens;
    QStringList refreshed;
    bool hasRecognizer = true;
};

// The token travels encrypted, the area as plain text.
ScriptedReply tokenReply(const QString& token, const QString& area = "eastasia")
{
    return ScriptedReply::json(QJsonObject { { "isSucceed", true }, { "message", "" },
        { "result", QJsonObject { { "key", AESCode::encrypt(token, kKey, kIv) }, { "area", area } } } });
}

// A body that is not JSON counts as a failed fetch to be retried, unlike a JSON reply with
// isSucceed false, which ends the refreshing.
ScriptedReply noJson()
{
    return ScriptedReply::text("gateway down", 502);
}
}

class AzTokenManagerTest : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        // The key and vector are filled in before the manager is built from these endpoints.
        endpoints.aesKey = kKey;
        endpoints.aesIv = kIv;
        manager = std::make_unique<AzTokenManager>(endpoints, accountClient());
        // Replaces the timers before any start, so the 480-second waits pass only when a test
        // fires them.
        manager->setTimerFactory(timers.oneShotFactory<AzRefreshTimer>());
        Log::setCapture([this](const QString& line) { logLines << line; });
    }
    void TearDown() override
    {
        // The capture holds this fixture, so it is cleared first. The manager goes next, while the
        // client it was built with has not yet been torn down by the base class.
        Log::setCapture(nullptr);
        manager.reset();
        NetworkFixture::TearDown();
    }

    // Waits until the peer has seen n token requests and their replies were handled.
    void waitForFetches(int n)
    {
        // Both counts run from the start of the test and are not reset by stop or a new start, so
        // n is a running total. Waiting for the request alone would be too early, as the manager
        // may not have acted on the reply yet.
        ASSERT_TRUE(TestEnv::waitFor([&] { return peer.count(kPath) >= n && handled() >= n; }, 30000)) << n;
    }
    // Counts the log lines holding the status mark, which stand for handled replies; changing that
    // log text would make the waits run out.
    int handled() const { return int(logLines.filter(QStringLiteral("状态:")).size()); }

    ManualClock timers;
    Receiver receiver;
    // The key and vector the tokens are decrypted with.
    Endpoints endpoints;
    std::unique_ptr<AzTokenManager> manager;
    QStringList logLines;
};

TEST_F(AzTokenManagerTest, FirstTokenGoesToTheDelegateAndRefreshesEvery480Seconds)
{
    peer.script(kPath, QList<ScriptedReply> { tokenReply("first-token-aaaa"), tokenReply("second-token-bbbb") });
    manager->start(&receiver);
    waitForFetches(1);

    ASSERT_EQ(receiver.firstTokens.size(), 1);
    EXPECT_EQ(receiver.firstTokens[0].token, "first-token-aaaa");
    EXPECT_EQ(receiver.firstTokens[0].area, "eastasia");
    EXPECT_EQ(manager->action, AzTokenAction::refresh);
    EXPECT_EQ(manager->retry, 0);
    ASSERT_EQ(timers.pending(), 1);
    // In milliseconds: 480 s * 1000 = 480000.
    EXPECT_EQ(timers.lastInterval(), 480000);

    // The second token must reach the recognizer and leave firstTokens at one entry, and its
    // arrival must arm a new timer.
    ASSERT_TRUE(timers.fireNext());
    waitForFetches(2);
    EXPECT_EQ(receiver.firstTokens.size(), 1);
    EXPECT_EQ(receiver.refreshed, QStringList { "second-token-bbbb" });
    EXPECT_EQ(timers.pending(), 1);
}

TEST_F(AzTokenManagerTest, SuccessWithoutResultDeliversEmptyTexts)
{
    // isSucceed alone makes this a success, so the delegate is still called, with both texts
    // empty.
    peer.script(kPath, ScriptedReply::json(QJsonObject { { "isSucceed", true } }));
    manager->start(&receiver);
    waitForFetches(1);
    ASSERT_EQ(receiver.firstTokens.size(), 1);
    EXPECT_EQ(receiver.firstTokens[0].token, "");
    EXPECT_EQ(receiver.firstTokens[0].area, "");
}

TEST_F(AzTokenManagerTest, RefusalStopsTheRefresher)
{
    peer.script(kPath,
        QList<ScriptedReply> { tokenReply("first-token-aaaa"),
            ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "无权限" } }) });
    manager->start(&receiver);
    waitForFetches(1);
    // Set by hand so that the 0 checked below proves a reset; after the first success the count
    // was 0 anyway.
    manager->retry = 2;
    timers.fireNext();
    waitForFetches(2);
    EXPECT_EQ(timers.pending(), 0);
    EXPECT_FALSE(manager->timer);
    EXPECT_EQ(manager->retry, 0);
    EXPECT_TRUE(receiver.refreshed.isEmpty());
    // Gives a stray fetch time to show up before the total is checked.
    TestEnv::spin(100);
    EXPECT_EQ(peer.count(kPath), 2);
}

TEST_F(AzTokenManagerTest, ThreeRetriesThenPause)
{
    peer.script(kPath, noJson());
    manager->start(&receiver);
    // Attempt 1 is the first fetch and 2 to 4 are its retries. Failures 1 to 3 raise retry to the
    // same number and arm a timer with the usual interval; failure 4 finds the retries used up,
    // logs the pause and arms none.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        waitForFetches(attempt);
        if (attempt < 4) {
            ASSERT_EQ(timers.pending(), 1) << attempt;
            EXPECT_EQ(timers.lastInterval(), 480000);
            EXPECT_EQ(manager->retry, attempt);
            timers.fireNext();
        }
    }
    EXPECT_EQ(timers.pending(), 0);
    EXPECT_EQ(logLines.filter("请求重试:"), (QStringList { "请求重试:1", "请求重试:2", "请求重试:3" }));
    EXPECT_EQ(logLines.filter("暂停"), QStringList { "暂停" });
    EXPECT_TRUE(receiver.firstTokens.isEmpty());
    TestEnv::spin(100);
    EXPECT_EQ(peer.count(kPath), 4);
}

TEST_F(AzTokenManagerTest, FirstTokenArrivingOnARetryStartsTheSession)
{
    peer.script(kPath, QList<ScriptedReply> { noJson(), noJson(), tokenReply("late-first-token") });
    manager->start(&receiver);
    waitForFetches(1);
    // A failure leaves the action at firstToken, so the token of the third attempt still goes to
    // the delegate and not to the recognizer.
    EXPECT_EQ(manager->action, AzTokenAction::firstToken);
    timers.fireNext();
    waitForFetches(2);
    timers.fireNext();
    waitForFetches(3);
    ASSERT_EQ(receiver.firstTokens.size(), 1);
    EXPECT_EQ(receiver.firstTokens[0].token, "late-first-token");
    EXPECT_TRUE(receiver.refreshed.isEmpty());
    EXPECT_EQ(manager->retry, 0);
}

TEST_F(AzTokenManagerTest, SuccessResetsTheRetryCount)
{
    // Traced by attempt: 1 and 2 fail (retry 1, 2), 3 succeeds (back to 0), 4 to 6 fail (1, 2, 3)
    // and 7 fails with no retry left, which pauses. Without the reset the pause would come two
    // attempts sooner.
    peer.script(kPath,
        QList<ScriptedReply> { noJson(), noJson(), tokenReply("t-one-1111"), noJson(), noJson(), noJson(), noJson() });
    manager->start(&receiver);
    for (int attempt = 1; attempt <= 7; ++attempt) {
        waitForFetches(attempt);
        if (attempt < 7) {
            ASSERT_TRUE(timers.fireNext()) << attempt;
        }
    }
    EXPECT_EQ(timers.pending(), 0);
    EXPECT_EQ(logLines.filter("请求重试:"),
        (QStringList { "请求重试:1", "请求重试:2", "请求重试:1", "请求重试:2", "请求重试:3" }));
}

TEST_F(AzTokenManagerTest, RefreshWithoutRecognizerIsDropped)
{
    receiver.hasRecognizer = false;
    peer.script(kPath, QList<ScriptedReply> { tokenReply("first-token-aaaa"), tokenReply("second-token-bbbb") });
    manager->start(&receiver);
    waitForFetches(1);
    timers.fireNext();
    waitForFetches(2);
    EXPECT_EQ(receiver.firstTokens.size(), 1);
    EXPECT_TRUE(receiver.refreshed.isEmpty());
    // Only the token is dropped; the refreshing goes on, so a recognizer that appears later can
    // get the next one.
    EXPECT_EQ(timers.pending(), 1);
}

TEST_F(AzTokenManagerTest, StopDropsTheTimerAndTheReplyInFlight)
{
    peer.script(kPath, tokenReply("first-token-aaaa").after(150));
    manager->start(&receiver);
    // Waits for the request only: the reply is held back 150 ms, so stop comes while it is in
    // flight.
    ASSERT_TRUE(peer.waitForRequests(1));
    manager->stop();
    // The late reply is still logged as handled, which makes it certain that it came and was
    // ignored.
    ASSERT_TRUE(TestEnv::waitFor([&] { return handled() >= 1; }, 30000));
    EXPECT_TRUE(receiver.firstTokens.isEmpty());
    EXPECT_EQ(timers.pending(), 0);

    // A new start works as before.
    peer.script(kPath, tokenReply("first-token-cccc"));
    manager->start(&receiver);
    // Two, because the dropped reply of the stopped run is in the totals as well.
    waitForFetches(2);
    ASSERT_EQ(receiver.firstTokens.size(), 1);
    EXPECT_EQ(receiver.firstTokens[0].token, "first-token-cccc");
    manager->stop();
    EXPECT_EQ(timers.pending(), 0);
}

TEST_F(AzTokenManagerTest, SessionEndedWhileTakingTheFirstTokenStaysStopped)
{
    // A receiver whose session fails to start ends it at once, which stops
    // the refresher from inside the token hand-over.
    class Quitter : public Receiver {
    public:
        // Records the token before stopping, so the test can see that it was delivered. When this
        // call returns, the manager must notice that it was stopped and not arm a timer.
        void didReceiveToken(const AzTokenModel& model) override
        {
            Receiver::didReceiveToken(model);
            owner->stop();
        }
        AzTokenManager* owner = nullptr;
    };
    Quitter quitter;
    quitter.owner = manager.get();
    peer.script(kPath, tokenReply("first-token-aaaa"));
    manager->start(&quitter);
    waitForFetches(1);
    ASSERT_EQ(quitter.firstTokens.size(), 1);
    EXPECT_EQ(timers.pending(), 0);
    EXPECT_FALSE(manager->isRunning());
    TestEnv::spin(200);
    EXPECT_EQ(peer.count(kPath), 1);
}

TEST_F(AzTokenManagerTest, RestartWhileWaitingLeavesOneTimer)
{
    peer.script(kPath, tokenReply("first-token-aaaa"));
    manager->start(&receiver);
    waitForFetches(1);
    ASSERT_EQ(timers.pending(), 1);
    // The timer of the first run is still pending and has to be replaced, or two would be left.
    // The new run also begins with a first token, so the delegate receives a second one.
    manager->start(&receiver);
    waitForFetches(2);
    EXPECT_EQ(timers.pending(), 1);
    EXPECT_EQ(receiver.firstTokens.size(), 2);
}

TEST_F(AzTokenManagerTest, ManagerGoneBeforeTheReplyDoesNothing)
{
    peer.script(kPath, tokenReply("first-token-aaaa").after(100));
    manager->start(&receiver);
    ASSERT_TRUE(peer.waitForRequests(1));
    // Destroys the manager between request and reply; the 400 ms that follow outlast the 100 ms
    // delay.
    manager.reset();
    TestEnv::spin(400);
    EXPECT_TRUE(receiver.firstTokens.isEmpty());
}

TEST_F(AzTokenManagerTest, EventLoopTimerFiresOnce)
{
    int fired = 0;
    // Uses the real timer instead of the manual clock. The further 100 ms after the first firing
    // would expose a repeating timer.
    auto timer = AzRefreshTimer::eventLoopFactory()(30, [&] { ++fired; });
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->intervalMs(), 30);
    ASSERT_TRUE(TestEnv::waitFor([&] { return fired == 1; }, 30000));
    TestEnv::spin(100);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
    auto cancelled = AzRefreshTimer::eventLoopFactory()(30, [&] { ++fired; });
    // No event loop has run since the timer was made, so it cannot have fired before it is
    // cancelled.
    cancelled->invalidate();
    TestEnv::spin(100);
    EXPECT_EQ(fired, 1);
}

// The fetches of a session started for a window name it, the refreshes
// that its timer starts too; a first token that does not come is the
// delegate's to tell, so only the refresh's failure brings the network
// notice, over that window.
TEST_F(AzTokenManagerTest, TheSessionsFetchesNameTheWindowItWasStartedFor)
{
    QList<QPair<QString, QObject*>> notices;
    QObject::connect(&accountClient(), &FNetworkTool::notice, manager.get(), [&](const QString& text, QObject* asker) {
        notices.append({ text, asker });
    });
    // Calls that get no answer in time.
    accountClient().setTimeouts(300, 300);
    peer.script(kPath,
        QList<ScriptedReply> {
            ScriptedReply::neverAnswered(), tokenReply("first-token-aaaa"), ScriptedReply::neverAnswered() });
    QObject window;
    {
        // The asker is set only within this block. The later fetches start from the timer, outside
        // it, so the manager has to remember the window itself.
        const FNetworkTool::AskedBy asking(&window);
        manager->start(&receiver);
    }
    waitForFetches(1);
    // This retry succeeds and brings the first token; the next firing is a true refresh, which
    // gets no answer.
    ASSERT_TRUE(timers.fireNext());
    waitForFetches(2);
    ASSERT_EQ(receiver.firstTokens.size(), 1);
    ASSERT_TRUE(timers.fireNext());
    waitForFetches(3);
    // Notices come in the order of their calls' replies: one for a call of
    // the test's own, sent now, comes after any of the session's.
    QObject probe;
    peer.script("/probe", ScriptedReply::neverAnswered());
    {
        const FNetworkTool::AskedBy asking(&probe);
        accountClient().request("/probe", "GET", {}, nullptr);
    }
    // Once the probe's notice is last, the earlier calls have had their chance to report, so a
    // surplus notice would already be in the list.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !notices.isEmpty() && notices.last().second == &probe; }, 30000));
    notices.removeLast();
    QStringList heard;
    for (const auto& [text, asker] : notices)
        heard << text + (asker == &window ? " @ window" : " @ none");
    // One is left: the unanswered first fetch gives none, the unanswered refresh gives one. The
    // joined texts show what was heard if the count is wrong.
    ASSERT_EQ(notices.size(), 1) << heard.join(" | ").toStdString();
    EXPECT_EQ(notices.first().first, "网络连接失败");
    EXPECT_EQ(notices.first().second, &window);
}
