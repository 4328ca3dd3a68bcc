// The cloud speech layer and the operator's clients against the development
// server's peers, run as a child process.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "speech/audio/PulseCaptureBackend.h"
#include "speech/operator/OrvTool.h"
#include "speech/share/SubtitleTool.h"
#include "speech/spx/SpeechRecognizer.h"
#include "speech/spx/SpeechSynthesizer.h"
#include "speech/spx/TranslationRecognizer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>

using LiveE2e::NullSink;
using LiveE2e::run;

namespace {
// The null sink, the player's target device and the expected monitor name all use this one name,
// so the capture hears only what the test plays.
const QString kSink = QStringLiteral("px_e2e_speech");
// Has to be a key the development server accepts. The raw socket test repeats the same text as
// literals, so both change together.
const QString kKey = QStringLiteral("dev-speech-key-0000");

// PCM samples of a WAV file and its rate.
QByteArray wavSamples(const QByteArray& wav, int* rate)
{
    *rate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    // Chunks begin after the 12 bytes of "RIFF", the size and "WAVE". Each has a 4-byte name and a
    // 4-byte little-endian size before its body.
    int pos = 12;
    while (pos + 8 <= wav.size()) {
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        // Takes everything up to the end of the file and does not use the size the data chunk
        // declares.
        if (wav.mid(pos, 4) == "data")
            return wav.mid(pos + 8);
        // Steps over the 8-byte chunk header and the body: a 16-byte "fmt " chunk at 12 leads to
        // 36.
        pos += 8 + int(size);
    }
    // Without a data chunk the result is empty, and the caller's length check then stops the test.
    return QByteArray();
}

// Puts a 44-byte PCM header before mono 16-bit samples. The fields are appended in file order, so
// the order of the calls is the layout.
QByteArray wavFile(const QByteArray& samples, int rate)
{
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    auto u16 = [&h](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    u32(quint32(36 + samples.size()));
    h += "WAVEfmt ";
    // Size of the format body that follows: 16 bytes, from the PCM tag to the bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    // Bytes per second: one channel of 2-byte samples, so 22050 Hz gives 44100. The block size of
    // 2 and the 16 bits below must agree with it.
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    h += "data";
    u32(quint32(samples.size()));
    return h + samples;
}

// What the recogniser reported, with the time since playback began.
struct Timeline {
    // Guards events, which the recogniser's handlers append to while the test polls finals().
    QMutex mutex;
    QElapsedTimer clock;
    QList<QPair<qint64, QString>> events;
    void add(const QString& e)
    {
        QMutexLocker lock(&mutex);
        // An event that comes before the clock is started gets -1, so it sorts ahead of everything
        // heard during playback.
        events.append({ clock.isValid() ? clock.elapsed() : -1, e });
    }
    QList<QPair<qint64, QString>> list()
    {
        // Returns a copy made under the lock, so the caller can walk it while handlers go on
        // adding.
        QMutexLocker lock(&mutex);
        return events;
    }
    // Counts over the copy from list() and takes no lock itself: the mutex is not recursive, so
    // holding it here while calling list() would deadlock.
    int finals()
    {
        int n = 0;
        for (const auto& e : list())
            n += e.second.startsWith(QLatin1String("final:"));
        return n;
    }
};
}

// espeak-ng says two sentences with a pause between them into a null sink;
// the capture reads its monitor, the recogniser streams it to the
// development server's speech peer, and exactly two final results come back,
// each after its sentence ended, with interim results before them.
TEST(Audio_SpeechEndToEnd, TwoSpokenSentencesGiveTwoFinalResults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList sentences { QStringLiteral("Good morning everybody, this is the first sentence of the test."),
        QStringLiteral("And here comes the second sentence, a little later.") };
    QByteArray pcm;
    int rate = 0;
    // Where each sentence ends in the joined clip, in milliseconds from its start; the final
    // results are later checked against these times.
    QList<qint64> sentenceEndsMs;
    for (int i = 0; i < sentences.size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("s%1.wav").arg(i));
        ASSERT_TRUE(run("espeak-ng", { "-v", "en-us", "-w", file, sentences[i] })) << "espeak-ng missing?";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray samples = wavSamples(f.readAll(), &rate);
        ASSERT_GT(samples.size(), rate); // more than half a second of speech
        if (i == 0)
            pcm += QByteArray(rate / 2 * 2, '\0'); // half a second of quiet first
        pcm += samples;
        // Taken before the trailing quiet is added, so it marks the end of the speech. At 22050
        // Hz, 22050 bytes of quiet and 88200 bytes of speech make 55125 samples, which is 2500 ms.
        sentenceEndsMs.append(pcm.size() / 2 * 1000 / rate);
        pcm += QByteArray(rate * 2 * 2, '\0'); // two seconds of quiet after each
    }
    const QString played = dir.filePath(QStringLiteral("both.wav"));
    {
        // The inner scope closes the file, and so flushes it, before the player opens it.
        QFile f(played);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(wavFile(pcm, rate));
    }

    DevServerProcess server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    NullSink sink(kSink, true);
    ASSERT_TRUE(sink.ok());

    Endpoints endpoints;
    // The address keeps its {from} and {to} placeholders; the languages are set on the config
    // separately below.
    endpoints.speechTranslationURL
        = server.baseUrl().replace("http:", "ws:") + "/speech/translation/cognitiveservices/v1?from={from}&to={to}";
    auto config = spx::SpeechTranslationConfig::fromSubscription(kKey, "eastasia");
    config->setEndpoint(endpoints.speechTranslationURL);
    config->setSpeechRecognitionLanguage(QStringLiteral("en-US"));
    config->addTargetLanguage(QStringLiteral("zh-Hans"));
    auto stream = spx::PushAudioInputStream::create();
    auto recognizer = spx::TranslationRecognizer::create(config, spx::AudioConfig::fromStreamInput(stream));
    ASSERT_TRUE(recognizer);
    Timeline timeline;
    recognizer->addRecognizingHandler(
        [&](spx::Recognizer&, const spx::RecognitionEventArgs& e) { timeline.add("interim:" + e.result.text); });
    recognizer->addRecognizedHandler([&](spx::Recognizer&, const spx::RecognitionEventArgs& e) {
        // Source text and first translation share one event, split by a bar. With no translation
        // nothing follows the bar, and the check for "|[zh-Hans]" fails.
        timeline.add("final:" + e.result.text + "|" + e.result.translations.value(0).second);
    });
    // The end of the input stream may end the recognition before the stop
    // does, as the end of the stream it is; any other cancellation is a fault.
    recognizer->addCanceledHandler([&](spx::Recognizer&, const spx::CanceledEventArgs& e) {
        timeline.add(e.reason == spx::CancellationReason::EndOfStream ? QStringLiteral("end of stream")
                                                                      : "canceled:" + e.errorDetails);
    });
    // Recognition is running before the capture starts, so the first captured audio already has a
    // reader.
    ASSERT_TRUE(recognizer->startContinuousRecognition());

    PulseCaptureBackend capture;
    AudioCaptureBackend::Failure failure;
    ASSERT_TRUE(capture.start(
        PcmFormat { 16000, 1 }, 640,
        [stream](
            const uint8_t* data, size_t size) { stream->write(reinterpret_cast<const char*>(data), qsizetype(size)); },
        failure))
        << failure.detail.toStdString();
    // A null sink's output is read from a source named after it with ".monitor". Any other name
    // would mean the capture is recording some other device.
    EXPECT_EQ(capture.sourceName(), kSink + ".monitor");

    QProcess player;
    // Started just before the player, so event times and sentenceEndsMs share an origin. The
    // player's start-up delay only makes results look later, which the two seconds of quiet leave
    // room for.
    timeline.clock.start();
    player.start("paplay", { "--device=" + kSink, played });
    ASSERT_TRUE(player.waitForStarted(5000));
    ASSERT_TRUE(TestEnv::waitFor([&] { return player.state() == QProcess::NotRunning; }, 30000));
    // The outcome is not checked here: the count is asserted further down, where the trace prints
    // every event.
    TestEnv::waitFor([&] { return timeline.finals() >= 2; }, 3000);
    // Waits on after the second final result so that an unwanted third one would still be counted.
    TestEnv::spin(500);
    // The order matters: the capture stops first so that it no longer writes to the stream, then
    // the stream is closed, then the recogniser is stopped.
    capture.stop();
    stream->close();
    recognizer->stopContinuousRecognition();
    TestEnv::spin(300);

    const auto events = timeline.list();
    QStringList dump;
    for (const auto& [ms, e] : events)
        dump << QStringLiteral("%1 ms %2").arg(ms).arg(e);
    // Every failure below prints the whole timeline with it.
    SCOPED_TRACE(dump.join('\n').toStdString());
    QList<QPair<qint64, QString>> finals;
    for (const auto& e : events) {
        EXPECT_FALSE(e.second.startsWith(QLatin1String("canceled:")));
        if (e.second.startsWith(QLatin1String("final:")))
            finals.append(e);
    }
    // Has to stop the test on a mismatch, because the loop below indexes both entries.
    ASSERT_EQ(finals.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The peer numbers the sentences it hears from 1, so the result at index 0 must carry
        // "第1句".
        const QString number = QStringLiteral("第%1句").arg(i + 1);
        EXPECT_TRUE(finals[i].second.contains(number));
        EXPECT_TRUE(finals[i].second.contains(QStringLiteral("[开发服务器]")));
        // The bar ties this match to the translated half of the event; the check before it would
        // also pass on the source text alone.
        EXPECT_TRUE(finals[i].second.contains(QStringLiteral("|[zh-Hans] [开发服务器]")));
        // After its sentence ended, and (for the first) before the next one ended.
        EXPECT_GT(finals[i].first, sentenceEndsMs[i]);
        // Only the first sentence has a following one to be compared with.
        if (i == 0) {
            EXPECT_LT(finals[i].first, sentenceEndsMs[1]);
        }
        // Interim results of the same sentence came first.
        bool interimBefore = false;
        // The number in the text keeps interim results of the first sentence from counting for the
        // second.
        for (const auto& e : events) {
            if (e.first <= finals[i].first && e.second.startsWith(QLatin1String("interim:"))
                && e.second.contains(number))
                interimBefore = true;
        }
        EXPECT_TRUE(interimBefore);
    }
}

// The development synthesis endpoint answers real speech: 16 kHz PCM that
// is not silent, about as long as the sentence takes to say.
TEST(SpeechDevServer, SynthesisAnswersSpokenPcm)
{
    DevServerProcess server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    Endpoints endpoints;
    endpoints.speechSynthesisURL = server.baseUrl() + "/speech/synthesis/cognitiveservices/v1";
    auto config = spx::SpeechConfig::fromSubscription(kKey, "eastasia");
    config->setEndpoint(endpoints.speechSynthesisURL);
    config->setSpeechSynthesisLanguage("zh-CN");
    // The output callback supplies no device; the test reads the audio from the result instead.
    auto synthesizer = spx::SpeechSynthesizer::create(config, spx::AudioConfig::fromOutput([] { return nullptr; }));
    spx::SpeechSynthesisResult result;
    std::atomic<bool> done { false };
    // speakText hands back the finished result, so it runs on its own thread while the test thread
    // keeps polling. The flag is set last, after the result has been stored.
    QThread* worker = QThread::create([&] {
        result = synthesizer->speakText(QStringLiteral("你好，世界。"));
        done = true;
    });
    worker->start();
    ASSERT_TRUE(TestEnv::waitFor([&] { return done.load(); }, 30000));
    // A QThread must have finished before it is deleted; the flag only shows that the lambda is
    // near its end.
    worker->wait();
    delete worker;
    ASSERT_EQ(result.reason, spx::ResultReason::SynthesizingAudioCompleted) << result.errorDetails.toStdString();
    EXPECT_GT(result.audioDuration, 0.5);
    EXPECT_LT(result.audioDuration, 5.0);
    int peak = 0;
    // Two bytes make a sample, and the bound skips an odd last byte. Widening to int first lets
    // -32768 become 32768 without overflow.
    for (qsizetype i = 0; i + 1 < result.audioData.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(result.audioData.constData() + i))));
    // 2000 of a possible 32768 is about 6 % of full scale, well above silence.
    EXPECT_GT(peak, 2000);
}

// A key the server did not issue is refused at the handshake, for the speech
// peer and the operator's recogniser alike.
TEST(SpeechDevServer, UnknownCredentialsAreRefused)
{
    DevServerProcess server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    Endpoints endpoints;
    const QString ws = server.baseUrl().replace("http:", "ws:");
    endpoints.speechRecognitionURL = ws + "/speech/recognition/conversation/cognitiveservices/v1?language={language}";
    endpoints.recognizerURL = ws + "/asr";
    auto config = spx::SpeechConfig::fromSubscription("not-a-dev-key", "eastasia");
    config->setEndpoint(endpoints.speechRecognitionURL);
    auto stream = spx::PushAudioInputStream::create();
    auto recognizer = spx::SpeechRecognizer::create(config, spx::AudioConfig::fromStreamInput(stream));
    // Counts authentication failures only, so a cancellation for another reason leaves it at 0 and
    // the wait below fails.
    std::atomic<int> canceled { 0 };
    recognizer->addCanceledHandler([&](spx::Recognizer&, const spx::CanceledEventArgs& e) {
        if (e.errorCode == spx::CancellationErrorCode::AuthenticationFailure)
            ++canceled;
    });
    // No audio is ever written to the stream, so the refusal cannot depend on any.
    recognizer->startContinuousRecognition();
    EXPECT_TRUE(TestEnv::waitFor([&] { return canceled.load() == 1; }));

    Defaults defaults;
    OrvTool orv(endpoints, defaults);
    QList<bool> states;
    orv.connect(QStringLiteral("made-up"), QStringLiteral("en"));
    // Set after connect(), so a state reported from within that call would not be recorded.
    orv.socketisConnectedRelay = [&](bool up) { states << up; };
    EXPECT_TRUE(TestEnv::waitFor([&] { return !states.isEmpty(); }));
    // Exactly one false and no true before it: the socket was never reported as connected.
    EXPECT_EQ(states, QList<bool> { false });
    orv.closeSocket();
}

namespace {
// A signed-in account's token, with every code fixed to 1234.
QString signedInToken(DevServerProcess& server, QNetworkAccessManager& network)
{
    // Sends one request and waits for its reply. A reply that is not a JSON object comes back as
    // an empty object, so a failure shows up later as an empty token and not here.
    auto call = [&](const QByteArray& method, const QString& path, const QJsonObject& body,
                    const QString& token) -> QJsonObject {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply
            = method == "GET" ? network.get(request) : network.post(request, QJsonDocument(body).toJson());
        TestEnv::waitFor([reply] { return reply->isFinished(); });
        const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return json;
    };
    // Asks for a code under number 77 before the login, which sends the same number back with code
    // 1234. The server must have been started with that fixed code.
    call("GET", "/api/Member/GetNewCode?num=77", {}, {});
    const QJsonObject login = call("POST", "/api/Member/NewLogin",
        { { "type", 11 }, { "account", "demo" }, { "password", "demo1234" }, { "num", "77" }, { "code", "1234" },
            { "osRegister", "mac-official" } },
        {});
    // The login's token authorises only the next request; what the function returns is that
    // request's result.
    const QString token = login.value("result").toObject().value("token").toString();
    const QJsonObject orv = call("GET", "/api/Member/GetORVToken", {}, token);
    return orv.value("result").toString();
}

// 16 kHz PCM: a loud tone of the given length, then quiet.
QByteArray toneThenQuiet(int toneMs, int quietMs)
{
    // 16 samples per millisecond, 2 bytes each: 1500 ms of tone and 1000 ms of quiet make 80000
    // bytes. The zero fill already is the quiet part.
    QByteArray pcm(16 * (toneMs + quietMs) * 2, '\0');
    // A square wave that changes sign every 8 samples, so a period is 16 samples, or 1000 Hz at 16
    // kHz.
    for (int i = 0; i < 16 * toneMs; ++i)
        qToLittleEndian(qint16((i / 8) % 2 ? 9000 : -9000), pcm.data() + 2 * i);
    return pcm;
}
}

// The operator's recogniser on the development server: the key comes from
// GetORVToken as a JSON text, 640-byte frames go in, interim (type 1) and
// final (type 2) texts come out, and the close code 1000 reaches the server.
TEST(SpeechDevServer, OperatorRecogniserAnswersInterimAndFinalTexts)
{
    DevServerProcess server({ QStringLiteral("--fixed-code"), QStringLiteral("1234") });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    QNetworkAccessManager network;
    const QString keyText = signedInToken(server, network);
    const QString key = QJsonDocument::fromJson(keyText.toUtf8()).object().value("asr_key").toString();
    ASSERT_TRUE(key.startsWith("dev-asr-")) << keyText.toStdString();

    Endpoints endpoints;
    endpoints.recognizerURL = server.baseUrl().replace("http:", "ws:") + "/asr";
    Defaults defaults;
    OrvTool orv(endpoints, defaults);
    QList<bool> states;
    QStringList texts;
    orv.connect(key, QStringLiteral("en"));
    orv.socketisConnectedRelay = [&](bool up) { states << up; };
    orv.translateSubject = [&](const QString& text) { texts << text; };
    // Frames are written only once the socket has reported itself connected, and connected just
    // once.
    ASSERT_TRUE(TestEnv::waitFor([&] { return states == QList<bool> { true }; }));
    const QByteArray pcm = toneThenQuiet(1500, 1000);
    // 640 bytes are 20 ms, so the 80000 bytes go out as 125 whole frames, without pacing. The
    // bound would leave out a partial last frame.
    for (qsizetype pos = 0; pos + 640 <= pcm.size(); pos += 640)
        orv.writeFrame(pcm.mid(pos, 640));
    // The second of quiet after the tone lets the peer end the sentence. The match is on raw text,
    // so it relies on JSON without a space after the colon.
    ASSERT_TRUE(TestEnv::waitFor([&] { return texts.filter("\"type\":2").size() == 1; }));
    // Reads the last text received, so this also checks that no interim text came after the final
    // one.
    const QJsonObject last = QJsonDocument::fromJson(texts.last().toUtf8()).object();
    EXPECT_EQ(last.value("type").toInt(), 2);
    EXPECT_TRUE(last.value("text").toString().contains(QStringLiteral("第1句")));
    EXPECT_GE(texts.filter("\"type\":1").size(), 2);
    orv.closeSocket();
    EXPECT_TRUE(server.waitForLine(QRegularExpression(R"(^\[asr\] closed with code 1000)"), 5000).has_value());
    // The key must not appear in any line the server has printed.
    for (const QString& line : server.lines())
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
}

// The share socket logs each message and relays it to the other connections.
TEST(SpeechDevServer, ShareSocketRelaysMessages)
{
    DevServerProcess server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    Endpoints endpoints;
    endpoints.shareURL = server.baseUrl().replace("http:", "ws:") + "/share";
    SubtitleTool sharer(endpoints);
    SubtitleTool viewer(endpoints);
    // Counts connections: true adds 1 and false adds 0, so a disconnect does not lower it.
    int up = 0;
    QStringList received;
    sharer.socketisConnectedRelay = [&](bool connected) { up += connected; };
    viewer.socketisConnectedRelay = [&](bool connected) { up += connected; };
    viewer.translateSubject = [&](const QString& text) { received << text; };
    sharer.connect();
    viewer.connect();
    // Both sides must be up before sharing, or the message could be relayed before the viewer is
    // there to get it.
    ASSERT_TRUE(TestEnv::waitFor([&] { return up == 2; }));
    sharer.shareSubtitle("10001", "Hello.", "你好。", true);
    ASSERT_TRUE(TestEnv::waitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(received[0].toUtf8()).object().value("originalText"), QStringLiteral("Hello."));
    EXPECT_TRUE(server.waitForLine(QRegularExpression(R"(^\[share\] \{)"), 2000).has_value());
}

namespace {
// One raw websocket to the development server's speech peer: what it
// received (text messages by path) and how it closed.
struct RawSpeechSocket {
    QWebSocket socket;
    QStringList paths;
    // Stays at -1 until the socket has disconnected, so a value of 0 or more means it is closed.
    int closeCode = -1;
    bool connected = false;

    explicit RawSpeechSocket(const QString& url, const QByteArray& key = QByteArray())
    {
        QObject::connect(&socket, &QWebSocket::connected, [this] { connected = true; });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            // Takes what lies between the first "Path:" and the next carriage return: "Path:
            // turn.start\r\n" gives "turn.start". A message without a path adds an empty entry.
            paths << text.section(QStringLiteral("Path:"), 1).section(QLatin1Char('\r'), 0, 0).trimmed();
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closeCode = socket.closeCode(); });
        QNetworkRequest request { QUrl(url) };
        // Without a key the header is left out, which lets a test pass the credential in the
        // query.
        if (!key.isEmpty())
            request.setRawHeader("Ocp-Apim-Subscription-Key", key);
        // Opened last, after the handlers are connected, so no signal is missed.
        socket.open(request);
    }
    static QString text(const QString& path, const QString& requestId)
    {
        QString head = QStringLiteral("Path: %1\r\n").arg(path);
        // An empty id drops the header line altogether, which is the faulty message the protocol
        // test needs.
        if (!requestId.isEmpty())
            head += QStringLiteral("X-RequestId: %1\r\n").arg(requestId);
        return head
            + QStringLiteral("X-Timestamp: 2026-01-01T00:00:00.000Z\r\nContent-Type: application/json\r\n\r\n{}");
    }
    // A binary message is a 2-byte length, the header text and then the audio. An empty body marks
    // the end of the audio.
    static QByteArray audio(const QByteArray& body, const QString& requestId)
    {
        QByteArray head = "Path: audio\r\n";
        if (!requestId.isEmpty())
            head += "X-RequestId: " + requestId.toLatin1() + "\r\n";
        head += "X-Timestamp: 2026-01-01T00:00:00.000Z\r\n";
        QByteArray frame(2, '\0');
        // The length is big-endian and covers the header text only. With the id "CD34" the header
        // has 13 + 19 + 39 = 71 bytes, so the frame begins 00 47.
        qToBigEndian(quint16(head.size()), frame.data());
        return frame + head + body;
    }
};
}

// The speech peer holds its clients to the protocol as the service does: a
// configuration or audio without a request id closes the connection with
// 1007; a credential in the query is as good as one in a header; each
// utterance is framed by speech.startDetected and speech.endDetected; and
// the console says whether telemetry followed each turn.end.
TEST(SpeechDevServer, PeerHoldsClientsToTheProtocol)
{
    DevServerProcess server;
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    const QString url
        = server.baseUrl().replace("http:", "ws:") + "/speech/recognition/conversation/cognitiveservices/v1";

    // No request id on the configuration, then on the audio.
    for (const bool onAudio : { false, true }) {
        SCOPED_TRACE(onAudio);
        RawSpeechSocket s(url, "dev-speech-key-0000");
        ASSERT_TRUE(TestEnv::waitFor([&] { return s.connected; }));
        if (onAudio) {
            // The configuration is a valid one here, so the close can only come from the audio
            // message.
            s.socket.sendTextMessage(RawSpeechSocket::text("speech.config", "AB12"));
            s.socket.sendBinaryMessage(RawSpeechSocket::audio(QByteArray(640, '\0'), QString()));
        } else {
            s.socket.sendTextMessage(RawSpeechSocket::text("speech.config", QString()));
        }
        ASSERT_TRUE(TestEnv::waitFor([&] { return s.closeCode >= 0; }));
        EXPECT_EQ(s.closeCode, 1007);
    }

    // The key in the query; a whole turn, with and without telemetry after it.
    for (const bool telemetry : { true, false }) {
        SCOPED_TRACE(telemetry);
        // Remembers where the console output stood, so that lines from earlier connections cannot
        // satisfy the wait at the end.
        const int from = server.lineCount();
        RawSpeechSocket s(url + "?Ocp-Apim-Subscription-Key=dev-speech-key-0000");
        ASSERT_TRUE(TestEnv::waitFor([&] { return s.connected; }));
        s.socket.sendTextMessage(RawSpeechSocket::text("speech.config", "CD34"));
        const QByteArray pcm = toneThenQuiet(1500, 1000);
        // 3200 bytes are 100 ms, so the 80000 bytes take 25 messages; mid() would shorten a last
        // partial one.
        for (qsizetype pos = 0; pos < pcm.size(); pos += 3200)
            s.socket.sendBinaryMessage(RawSpeechSocket::audio(pcm.mid(pos, 3200), "CD34"));
        s.socket.sendBinaryMessage(RawSpeechSocket::audio(QByteArray(), "CD34"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return s.paths.contains("turn.end"); }));
        const QStringList expected { "turn.start", "speech.startDetected", "speech.hypothesis", "speech.endDetected",
            "speech.phrase", "turn.end" };
        QStringList seen = s.paths;
        // Keeps the first of each path, in order of arrival, so any number of hypotheses counts as
        // one.
        seen.removeDuplicates();
        EXPECT_EQ(seen, expected) << s.paths.join(' ').toStdString();
        // Removing duplicates would hide a second start, so the full list is counted as well.
        EXPECT_EQ(s.paths.count("speech.startDetected"), 1);
        if (telemetry)
            s.socket.sendTextMessage(RawSpeechSocket::text("telemetry", "CD34"));
        // Runs the event loop so that the telemetry can go out before the close; the pass without
        // it waits equally long.
        TestEnv::spin(100);
        s.socket.close();
        const QString line
            = telemetry ? QStringLiteral("telemetry followed turn.end") : QStringLiteral("no telemetry after turn.end");
        // The line is escaped because the dot in "turn.end" would otherwise match any character.
        EXPECT_TRUE(
            server.waitForLine(QRegularExpression("^\\[speech\\] " + QRegularExpression::escape(line)), 5000, from)
                .has_value());
    }
}
