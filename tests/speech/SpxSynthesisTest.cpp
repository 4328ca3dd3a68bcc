/*
 * Checks the speech synthesizer end to end against a scripted HTTP peer: what request a
 * configuration and a text turn into, and what becomes of the reply. speakText runs on a worker
 * thread while the test's own thread waits and serves the peer. Where playback matters, the PCM
 * goes to a RecordingOutput, whose shared Log the test keeps and inspects. One test holds that
 * output at a gate to stop an utterance midway, and the last one plays through PulseAudio and
 * listens on the sink's monitor.
 */
#include "platform/core/PulseConnection.h"
#include "speech/audio/PulsePcmOutput.h"
#include "speech/spx/SpeechSynthesizer.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <pulse/simple.h>

using namespace spx;

namespace {
const QString kPath = QStringLiteral("/tts/eastasia/v1");

// A 440 Hz tone of 16-bit mono PCM at 16 kHz.
QByteArray tone(int ms)
{
    // Each millisecond is 16 samples of 2 bytes, so tone(500) is 8000 samples in 16000 bytes.
    QByteArray pcm(16 * ms * 2, '\0');
    for (int i = 0; i < 16 * ms; ++i)
        qToLittleEndian(qint16(8000 * std::sin(2 * M_PI * 440 * i / 16000.0)), pcm.data() + 2 * i);
    return pcm;
}

// An output that keeps what it is given.
struct RecordingOutput : PcmOutput {
    struct Log {
        QMutex mutex;
        int rate = 0;
        int channels = 0;
        QByteArray played;
        bool drained = false;
        bool flushed = false;
        // When set, each write waits for the test to let it go on.
        QSemaphore* gate = nullptr;
    };
    explicit RecordingOutput(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }
    bool open(int rate, int channels, QString*) override
    {
        QMutexLocker lock(&m_log->mutex);
        m_log->rate = rate;
        m_log->channels = channels;
        return true;
    }
    bool write(const QByteArray& pcm, QString*) override
    {
        {
            // The lock ends with this block, before the wait on the gate. Held any longer, it
            // would block the test, which takes the same mutex to see that a chunk has arrived and
            // only then releases the gate.
            QMutexLocker lock(&m_log->mutex);
            m_log->played += pcm;
        }
        if (m_log->gate)
            m_log->gate->acquire();
        return true;
    }
    bool drain(QString*) override
    {
        m_log->drained = true;
        return true;
    }
    void flush() override { m_log->flushed = true; }
    void close() override { }
    std::shared_ptr<Log> m_log;
};

class SpxSynthesisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.start());
        synthesisURL = peer.origin() + QStringLiteral("/tts/{region}/v1");
    }

    // speakText blocks, so it runs on another thread while this one serves the peer.
    SpeechSynthesisResult speakOnWorker(SpeechSynthesizer& synthesizer, const QString& text)
    {
        // The worker writes these locals by reference, so the function must not return before
        // wait() has joined it, even when the 30 seconds have run out and the expectation has
        // failed. Joining also makes the result readable here without a lock.
        SpeechSynthesisResult result;
        std::atomic<bool> done { false };
        QThread* worker = QThread::create([&] {
            result = synthesizer.speakText(text);
            done = true;
        });
        worker->start();
        EXPECT_TRUE(TestEnv::waitFor([&] { return done.load(); }, 30000));
        worker->wait();
        delete worker;
        return result;
    }

    ScriptedHttpPeer peer;
    // The synthesis address template the configurations are given.
    QString synthesisURL;
};
}

TEST_F(SpxSynthesisTest, PostsSsmlWithLanguageVoiceAndFormatAndPlaysTheReply)
{
    // An empty voice means none is set, so the synthesizer has to choose one by language. fr-CA
    // gets the fr-FR voice and the unknown xx-YY falls back to the en-US one, while xml:lang keeps
    // the language as configured.
    struct Case {
        QString voice;
        QString language;
        QString expectedVoice;
    };
    const QList<Case> cases { { QString(), "zh-CN", "zh-CN-XiaoxiaoNeural" },
        { "en-GB-RyanNeural", "en-GB", "en-GB-RyanNeural" }, { QString(), "fr-CA", "fr-FR-DeniseNeural" },
        { QString(), "xx-YY", "en-US-JennyNeural" } };
    const QByteArray pcm = tone(500);
    peer.script(kPath, ScriptedReply::text(pcm, 200, "audio/basic"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        auto config = SpeechConfig::fromSubscription("key-42", "eastasia");
        config->setEndpoint(synthesisURL);
        config->setSpeechSynthesisLanguage(c.language);
        if (!c.voice.isEmpty())
            config->setSpeechSynthesisVoiceName(c.voice);
        // Format 15 goes out as raw-16khz-16bit-mono-pcm, the layout tone() makes, and the output
        // must be opened to match, at 16000 Hz with one channel.
        config->setSpeechSynthesisOutputFormat(15);
        auto log = std::make_shared<RecordingOutput::Log>();
        auto synthesizer = SpeechSynthesizer::create(
            config, AudioConfig::fromOutput([log] { return std::make_unique<RecordingOutput>(log); }));
        const SpeechSynthesisResult result = speakOnWorker(*synthesizer, QStringLiteral("1 < 2 & \"quotes\""));
        ASSERT_EQ(peer.requests().size(), ++n);
        const RecordedRequest& r = peer.requests().last();
        EXPECT_EQ(r.method, QByteArray("POST"));
        EXPECT_EQ(r.header("Ocp-Apim-Subscription-Key"), QByteArray("key-42"));
        EXPECT_FALSE(r.hasHeader("Authorization"));
        EXPECT_EQ(r.header("Content-Type"), QByteArray("application/ssml+xml"));
        EXPECT_EQ(r.header("X-Microsoft-OutputFormat"), QByteArray("raw-16khz-16bit-mono-pcm"));
        const QString body = QString::fromUtf8(r.body);
        EXPECT_TRUE(body.startsWith(QStringLiteral("<speak version=\"1.0\"")));
        EXPECT_TRUE(body.contains(QStringLiteral("xml:lang=\"%1\"").arg(c.language))) << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("<voice name=\"%1\">").arg(c.expectedVoice))) << body.toStdString();
        // The markup characters of the text must arrive escaped, or they would break the SSML. The
        // closing tags in the expected string show that nothing follows the text.
        EXPECT_TRUE(body.contains(QStringLiteral("1 &lt; 2 &amp; &quot;quotes&quot;</voice></speak>")));

        EXPECT_EQ(result.reason, ResultReason::SynthesizingAudioCompleted);
        EXPECT_EQ(result.audioData, pcm);
        // 16000 bytes at 2 bytes a sample and 16000 samples a second last 0.5 s.
        EXPECT_DOUBLE_EQ(result.audioDuration, 0.5);
        EXPECT_EQ(log->played, pcm);
        EXPECT_EQ(log->rate, 16000);
        EXPECT_EQ(log->channels, 1);
        EXPECT_TRUE(log->drained);
    }
}

TEST_F(SpxSynthesisTest, TokenConfigurationSendsBearer)
{
    peer.script(kPath, ScriptedReply::text(tone(20), 200, "audio/basic"));
    auto config = SpeechConfig::fromAuthorizationToken("tok-9", "eastasia");
    config->setEndpoint(synthesisURL);
    auto synthesizer = SpeechSynthesizer::create(config, AudioConfig::fromOutput([] { return nullptr; }));
    speakOnWorker(*synthesizer, QStringLiteral("hi"));
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].header("Authorization"), QByteArray("Bearer tok-9"));
    // No voice or language set: English and its default voice.
    EXPECT_TRUE(peer.requests()[0].body.contains("xml:lang=\"en-US\""));
}

TEST_F(SpxSynthesisTest, RefusalAndUnknownFormatAreCanceledWithDetails)
{
    peer.script(kPath, ScriptedReply::text("bad key", 401));
    auto config = SpeechConfig::fromSubscription("wrong", "eastasia");
    config->setEndpoint(synthesisURL);
    auto log = std::make_shared<RecordingOutput::Log>();
    auto synthesizer = SpeechSynthesizer::create(
        config, AudioConfig::fromOutput([log] { return std::make_unique<RecordingOutput>(log); }));
    SpeechSynthesisResult result = speakOnWorker(*synthesizer, QStringLiteral("hi"));
    EXPECT_EQ(result.reason, ResultReason::Canceled);
    EXPECT_EQ(
        SpeechSynthesisCancellationDetails::fromResult(result).errorDetails(), QStringLiteral("HTTP 401: bad key"));
    EXPECT_TRUE(log->played.isEmpty());

    // The synthesizer already exists, so this also shows that a later change to its configuration
    // reaches it. The format is turned down before anything is sent, which is why the peer still
    // counts one request.
    config->setSpeechSynthesisOutputFormat(3);
    result = speakOnWorker(*synthesizer, QStringLiteral("hi"));
    EXPECT_EQ(result.reason, ResultReason::Canceled);
    EXPECT_TRUE(result.errorDetails.contains(QStringLiteral("format")));
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_F(SpxSynthesisTest, StopSpeakingEndsTheUtteranceInProgress)
{
    peer.script(kPath, ScriptedReply::text(tone(3000), 200, "audio/basic"));
    auto config = SpeechConfig::fromSubscription("key", "eastasia");
    config->setEndpoint(synthesisURL);
    auto log = std::make_shared<RecordingOutput::Log>();
    // Starts with no permits, so the first write records its chunk and then blocks until the test
    // releases it.
    QSemaphore gate;
    log->gate = &gate;
    auto synthesizer = SpeechSynthesizer::create(
        config, AudioConfig::fromOutput([log] { return std::make_unique<RecordingOutput>(log); }));
    SpeechSynthesisResult result;
    std::atomic<bool> done { false };
    QThread* worker = QThread::create([&] {
        result = synthesizer->speakText(QStringLiteral("long"));
        done = true;
    });
    worker->start();
    ASSERT_TRUE(TestEnv::waitFor([&] {
        QMutexLocker lock(&log->mutex);
        return !log->played.isEmpty();
    }));
    // The stop has to come before the release: let go first, the worker could write more chunks
    // and the size checked below would grow. The 1000 permits are far more than the 30 chunks of
    // the whole tone, so no later write can hang.
    synthesizer->stopSpeaking();
    gate.release(1000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return done.load(); }));
    worker->wait();
    delete worker;
    EXPECT_EQ(result.reason, ResultReason::Canceled);
    EXPECT_EQ(result.cancellationReason, CancellationReason::CancelledByUser);
    EXPECT_TRUE(log->flushed);
    // 3200 bytes are 1600 samples, or 100 ms, out of the 96000 bytes of the whole tone.
    EXPECT_EQ(log->played.size(), 3200); // the one chunk written before the stop
}

// The tone goes through the sound server: what the default sink plays is
// read back from its monitor.
TEST_F(SpxSynthesisTest, Audio_SpeechIsPlayedOnTheDefaultSink)
{
    PulseConnection pulse;
    ASSERT_TRUE(pulse.connect(3000));
    PulseConnection::ServerInfo info;
    ASSERT_TRUE(pulse.serverInfo(info, 3000));
    const QByteArray monitor = (info.defaultSink + QStringLiteral(".monitor")).toUtf8();

    pa_sample_spec spec { PA_SAMPLE_S16LE, 16000, 1 };
    int code = 0;
    // Recording is opened before anything is spoken, so that the start of the tone is not missed.
    // The null server, channel map and buffer attributes leave PulseAudio's defaults in place.
    pa_simple* reader = pa_simple_new(
        nullptr, "test", PA_STREAM_RECORD, monitor.constData(), "monitor", &spec, nullptr, nullptr, &code);
    ASSERT_NE(reader, nullptr) << code;

    peer.script(kPath, ScriptedReply::text(tone(1000), 200, "audio/basic"));
    auto config = SpeechConfig::fromSubscription("key", "eastasia");
    config->setEndpoint(synthesisURL);
    auto synthesizer = SpeechSynthesizer::create(config, AudioConfig::fromDefaultSpeakerOutput());

    // The monitor is read until the tone has come through: a server may hand
    // it over in larger pieces, some time after the synthesis reported done.
    std::atomic<bool> stop { false };
    std::atomic<int> peak { 0 };
    std::atomic<qsizetype> bytes { 0 };
    // Each read blocks until 640 bytes, or 20 ms, have come in, and stop is looked at between
    // reads.
    QThread* capture = QThread::create([&] {
        char buffer[640];
        while (!stop) {
            if (pa_simple_read(reader, buffer, sizeof buffer, nullptr) < 0)
                break;
            // The sample is widened to int before abs, so -32768 becomes 32768 instead of
            // overflowing. Only this thread writes peak, so the separate load and store lose
            // nothing.
            for (qsizetype i = 0; i + 1 < qsizetype(sizeof buffer); i += 2)
                peak = std::max(peak.load(), std::abs(int(qFromLittleEndian<qint16>(buffer + i))));
            bytes += sizeof buffer;
        }
    });
    capture->start();
    const SpeechSynthesisResult result = speakOnWorker(*synthesizer, QStringLiteral("tone"));
    // Half the tone's amplitude of 8000 counts as heard. The outcome of the wait is ignored
    // because the same threshold is checked at the end.
    TestEnv::waitFor([&] { return peak.load() > 4000; }, 15000);
    // The loop must have ended before the reader is freed, as pa_simple_read uses it until then.
    stop = true;
    capture->wait();
    delete capture;
    pa_simple_free(reader);

    EXPECT_EQ(result.reason, ResultReason::SynthesizingAudioCompleted);
    EXPECT_GT(peak.load(), 4000) << "captured " << bytes.load() << " bytes";
}
