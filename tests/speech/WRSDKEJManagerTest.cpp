/*
 * Checks WRSDKEJManager through whole sessions: which key and region it connects with, how
 * recognised and translated text is reported, how text is spoken and how a session ends. A start
 * opens a connection to the fake speech service, audio goes in through write, and messages sent
 * back drive the callbacks, which the fixture records in calls as short strings. Speech is fetched
 * over HTTP from the scripted peer, and its audio ends up in played. Connections pile up over a
 * test, so later sessions are found at higher indexes.
 */
#include "speech/cloud/WRSDKEJManager.h"

#include "platform/core/Defaults.h"
#include "records/SecretNodeList.h"
#include "speech/SpeechManagerFixture.h"

#include <QJsonArray>
#include <QThread>

namespace {
const QString kTts = QStringLiteral("/tts/southeastasia");

// Written on the worker thread that speaks, and kept by the test after the Recording has gone.
struct PlayedLog {
    QMutex mutex;
    QByteArray bytes;
};

struct Recording : PcmOutput {
    explicit Recording(std::shared_ptr<PlayedLog> log)
        : m_log(std::move(log))
    {
    }
    bool open(int, int, QString*) override { return true; }
    bool write(const QByteArray& pcm, QString*) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->bytes += pcm;
        return true;
    }
    bool drain(QString*) override { return true; }
    void flush() override { }
    void close() override { }
    std::shared_ptr<PlayedLog> m_log;
};

class WRSDKEJManagerTest : public SpeechManagerFixture {
protected:
    void SetUp() override
    {
        SpeechManagerFixture::SetUp();
        endpoints.speechKey = QStringLiteral("build-key-0000");
        manager = std::make_unique<WRSDKEJManager>(endpoints, defaults);
        // speak plays through whatever this returns, so the audio is kept in played instead of
        // going to a sound device.
        manager->speakerOutput
            = [this] { return spx::AudioConfig::fromOutput([this] { return std::make_unique<Recording>(played); }); };
        manager->didSelectItemTran = [this](const QString& t, const QString& r) { calls.add("tran:" + t + "=" + r); };
        manager->didSelectItemTranReslut
            = [this](const QString& t, const QString& r) { calls.add("tranResult:" + t + "=" + r); };
        manager->didSelectError = [this](const QString& t) { calls.add("error:" + t); };
    }
    void TearDown() override
    {
        // The manager goes first, while the endpoints and defaults it was built with are still
        // there.
        manager.reset();
        SpeechManagerFixture::TearDown();
    }

    // Stores a list with just this node, in place of any earlier list. isHeight 0 marks a node
    // whose key and area are used, while 1 marks a general one that is passed over. The key is
    // encrypted because that is the form a node keeps it in.
    void storeNode(const QString& key, const QString& area, int isHeight)
    {
        SecretListModel node;
        node.area = area;
        node.isHeight = isHeight;
        node.encryptedKey = AESCode::encrypt(key, kKey, kIv);
        SecretNodeList::store(defaults, { node });
    }

    void start() { manager->start(language("en-US", "en"), language("zh-CN", "zh-Hans"), QString()); }

    // speak blocks, so it runs on a worker while the test serves the peers.
    void speakOnWorker(const QString& text)
    {
        // The worker refers to this local, so wait() has to join it before the function returns,
        // also after a timeout.
        std::atomic<bool> done { false };
        QThread* worker = QThread::create([&] {
            manager->speak(text);
            done = true;
        });
        worker->start();
        EXPECT_TRUE(TestEnv::waitFor([&] { return done.load(); }, 30000));
        worker->wait();
        delete worker;
    }

    std::shared_ptr<PlayedLog> played = std::make_shared<PlayedLog>();
    Calls calls;
    std::unique_ptr<WRSDKEJManager> manager;
};
}

TEST_F(WRSDKEJManagerTest, KeyAndRegionComeFromTheFirstSuperPrecisionNodeAndStay)
{
    // No node: the build's key and the default region.
    start();
    ASSERT_TRUE(speech.waitForConnections(1));
    EXPECT_EQ(speech.connections()[0].header("ocp-apim-subscription-key"), QByteArray("build-key-0000"));
    EXPECT_EQ(speech.connections()[0].path, QStringLiteral("/s2s/southeastasia"));
    manager->end();

    storeNode("node-key-1111", "eastasia", 1); // a general node does not count
    start();
    ASSERT_TRUE(speech.waitForConnections(2));
    EXPECT_EQ(speech.connections()[1].header("ocp-apim-subscription-key"), QByteArray("build-key-0000"));
    manager->end();

    storeNode("node-key-2222", "japaneast", 0);
    start();
    ASSERT_TRUE(speech.waitForConnections(3));
    EXPECT_EQ(speech.connections()[2].header("ocp-apim-subscription-key"), QByteArray("node-key-2222"));
    EXPECT_EQ(speech.connections()[2].path, QStringLiteral("/s2s/japaneast"));
    // The source goes out by its first code, en-US, and the target by its second, zh-Hans. Speech
    // output uses the target's first code instead, zh-CN.
    EXPECT_EQ(speech.connections()[2].query.queryItemValue("from"), QStringLiteral("en-US"));
    EXPECT_EQ(speech.connections()[2].query.queryItemValue("to"), QStringLiteral("zh-Hans"));
    manager->end();

    // The node is gone: its key and region stay in use.
    SecretNodeList::store(defaults, {});
    start();
    ASSERT_TRUE(speech.waitForConnections(4));
    EXPECT_EQ(speech.connections()[3].header("ocp-apim-subscription-key"), QByteArray("node-key-2222"));
    EXPECT_EQ(speech.connections()[3].path, QStringLiteral("/s2s/japaneast"));
    EXPECT_EQ(manager->region, QStringLiteral("japaneast"));
    EXPECT_EQ(calls.count("error:"), 0);
}

TEST_F(WRSDKEJManagerTest, NoKeyAnywhereReportsTheFailureAndBuildsNothing)
{
    endpoints.speechKey.clear();
    // The new manager has none of the callbacks from SetUp, so the one needed here is set again.
    manager = std::make_unique<WRSDKEJManager>(endpoints, defaults);
    manager->didSelectError = [this](const QString& t) { calls.add("error:" + t); };
    start();
    EXPECT_EQ(calls.list(), QStringList { "error:初始化失败" });
    EXPECT_FALSE(manager->translation());
    EXPECT_FALSE(manager->synthesizer());
    EXPECT_FALSE(manager->inputStream());
    // Gives a connection made by mistake time to show up before the count is checked.
    TestEnv::spin(100);
    EXPECT_EQ(speech.handshakes(), 0);
}

// Interim results are reported when they carry a translation; every final
// result that holds a sentence is, with its translation or, when the
// service gave none, with none (a phrase without anything heard is not).
TEST_F(WRSDKEJManagerTest, ResultsAreReportedAndLogged)
{
    start();
    ASSERT_TRUE(speech.waitForConnections(1));
    // The replies below carry the client's own request id, which can be read only once the client
    // has sent something; hence the audio and the wait for two frames.
    manager->write(QByteArray(640, '\1'));
    ASSERT_TRUE(speech.waitForFrames(0, 2));
    const QString id = requestIdOf(0);
    const QJsonObject tr { { "Translations",
        QJsonArray { QJsonObject { { "Language", "zh-Hans" }, { "Text", "谢谢" } } } } };
    speech.sendText(0, PeerFrame::message("translation.hypothesis", id, QJsonObject { { "Text", "than" } }));
    speech.sendText(0,
        PeerFrame::message("translation.hypothesis", id, QJsonObject { { "Text", "thanks" }, { "Translation", tr } }));
    speech.sendText(0,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Thanks." }, { "Translation", tr } }));
    speech.sendText(0,
        PeerFrame::message(
            "translation.phrase", id, QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Untranslated." } }));
    speech.sendText(
        0, PeerFrame::message("translation.phrase", id, QJsonObject { { "RecognitionStatus", "NoMatch" } }));
    // The phrase without a match is the last message sent, so its log line shows that the ones
    // before it have been handled.
    ASSERT_TRUE(TestEnv::waitFor([&] { return logs.count("微软识别原文结果: (no result)") == 1; }));
    EXPECT_EQ(
        calls.list(), (QStringList { "tran:thanks=谢谢", "tranResult:Thanks.=谢谢", "tranResult:Untranslated.=" }));
    // The count takes in each line that contains the text, so "than" is found in the line for
    // "thanks" as well, which makes 2.
    EXPECT_EQ(logs.count("微软识别原文中间结果: than"), 2);
    EXPECT_EQ(logs.count("微软识别原文结果: Thanks."), 1);
    EXPECT_EQ(logs.count("微软识别译文结果: 谢谢"), 1);
    EXPECT_EQ(logs.count("微软识别无译文: "), 1);
}

TEST_F(WRSDKEJManagerTest, SpeakSendsTheTargetLanguageAndPlaysTheAudio)
{
    // At 16000 samples a second of 2 bytes each, 32000 bytes last one second, the duration the log
    // must show.
    const QByteArray pcm(32000, '\x05');
    peer.script(kTts, ScriptedReply::text(pcm, 200, "audio/basic"));
    manager->start(language("en-US", "en"), language("zh-CN", "zh-Hans"), QStringLiteral("zh-CN-YunxiNeural"));
    // Empty text must not cause a request at all.
    speakOnWorker(QString());
    EXPECT_EQ(peer.count(kTts), 0);
    speakOnWorker(QStringLiteral("谢谢"));
    ASSERT_EQ(peer.count(kTts), 1);
    const RecordedRequest r = peer.requestsTo(kTts)[0];
    EXPECT_EQ(r.header("Ocp-Apim-Subscription-Key"), QByteArray("build-key-0000"));
    EXPECT_EQ(r.header("X-Microsoft-OutputFormat"), QByteArray("raw-16khz-16bit-mono-pcm"));
    EXPECT_TRUE(r.body.contains("xml:lang=\"zh-CN\""));
    EXPECT_TRUE(r.body.contains("<voice name=\"zh-CN-YunxiNeural\">谢谢</voice>"));
    EXPECT_EQ(played->bytes, pcm);
    EXPECT_TRUE(logs.list().contains("audioData:=32000"));
    EXPECT_TRUE(logs.list().contains("audioDuration:=1"));

    peer.script(kTts, ScriptedReply::text("quota", 429));
    speakOnWorker(QStringLiteral("再见"));
    EXPECT_TRUE(logs.list().contains("cancelled, detail: HTTP 429: quota "));
}

TEST_F(WRSDKEJManagerTest, EndTearsTheSessionDownAndAStartRightAfterKeepsItsOwn)
{
    start();
    ASSERT_TRUE(speech.waitForConnections(1));
    manager->write(QByteArray(640, '\1'));
    ASSERT_TRUE(speech.waitForFrames(0, 2));
    // Kept so that the old session's stream can be told from the new one and watched until it
    // closes.
    const auto oldStream = manager->inputStream();
    manager->end();
    start();
    EXPECT_TRUE(manager->translation());
    EXPECT_TRUE(manager->synthesizer());
    EXPECT_NE(manager->inputStream(), oldStream);
    // The old stream may still be open when end() returns, so its closing is waited for. The extra
    // 200 ms further down give a late teardown the chance to hit the new session, which the checks
    // after it would catch.
    ASSERT_TRUE(TestEnv::waitFor([&] { return oldStream->isClosed(); }));
    ASSERT_TRUE(speech.waitForConnections(2));
    TestEnv::spin(200);
    // The new session is untouched by the old one's teardown.
    EXPECT_TRUE(manager->translation());
    EXPECT_FALSE(manager->inputStream()->isClosed());
    EXPECT_TRUE(logs.list().contains("微软结束翻译"));

    manager->end();
    EXPECT_FALSE(manager->translation());
    EXPECT_FALSE(manager->synthesizer());
    manager->end(); // nothing running: only logs
}
