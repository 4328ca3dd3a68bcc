/*
 * Runs the speech recognisers against a fake websocket service and checks both ends: the frames
 * the client sends and the events its handlers report. A typical test builds a recogniser on a
 * push stream, registers the recording handlers, starts it, and waits for the frames that open a
 * turn. It then scripts the service's messages and polls until the expected events or frames are
 * there. Where something must not happen, the test lets time pass before it compares. The last two
 * tests use the configurations and the stream alone, without a service.
 */
#include "speech/SpeechPeerFrames.h"
#include "speech/spx/AudioConfig.h"
#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/SpeechConnection.h"
#include "speech/spx/SpeechRecognizer.h"
#include "speech/spx/TranslationRecognizer.h"
#include "support/FakeWebSocketPeer.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <QtEndian>
#include <atomic>
#include <gtest/gtest.h>

using namespace spx;

namespace {
// An id is 32 hex digits without dashes; connection ids and request ids are both held to this
// form.
const QRegularExpression kHex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
// The size of the client's audio messages.
constexpr int kChunk = SpeechConnection::audioChunkBytes;

// What the handlers saw, in order, from the speech thread.
struct Seen {
    // Guards the members below: the handlers write them on the speech thread while the test thread
    // polls.
    QMutex mutex;
    QStringList events;
    // Holds interim and final results together, but no cancellations, so an index here matches the
    // one in events only as long as no cancellation came earlier.
    QList<RecognitionEventArgs> results;
    QList<CanceledEventArgs> cancels;
    // Starts true and is cleared by a result handler that runs on the application's thread. It
    // says nothing until at least one result has come.
    bool offMainThread = true;

    void add(const QString& e)
    {
        QMutexLocker lock(&mutex);
        events << e;
    }
    QStringList list()
    {
        QMutexLocker lock(&mutex);
        return events;
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return int(events.size());
    }
};

// Registers handlers that write each event as a short text, such as "recognizing:hello|zh-Hans=你好"
// or "canceled:1". They hold seen by reference, so it has to outlive the callbacks.
void watch(Recognizer& recognizer, Seen& seen)
{
    auto text = [](const RecognitionEventArgs& e) {
        QString t = e.result.text;
        for (const auto& [lang, tr] : e.result.translations)
            t += QStringLiteral("|%1=%2").arg(lang, tr);
        return t;
    };
    auto note = [&seen](const RecognitionEventArgs& e) {
        QMutexLocker lock(&seen.mutex);
        seen.results << e;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            seen.offMainThread = false;
    };
    recognizer.addRecognizingHandler([&seen, text, note](Recognizer&, const RecognitionEventArgs& e) {
        // The result is stored before its event. Tests wait for the event count and then index
        // results, so the other order could let them read an entry that is not there yet. The two
        // calls lock one after the other because the mutex is not recursive.
        note(e);
        seen.add(QStringLiteral("recognizing:") + text(e));
    });
    recognizer.addRecognizedHandler([&seen, text, note](Recognizer&, const RecognitionEventArgs& e) {
        note(e);
        seen.add(QStringLiteral("recognized:") + text(e));
    });
    recognizer.addCanceledHandler([&seen](Recognizer&, const CanceledEventArgs& e) {
        {
            // The inner scope frees the mutex before add() locks it again; holding it across the
            // call would deadlock.
            QMutexLocker lock(&seen.mutex);
            seen.cancels << e;
        }
        // The number is the reason's enum value: the tests below see 1 for Error and 2 for
        // EndOfStream.
        seen.add(QStringLiteral("canceled:%1").arg(int(e.reason)));
    });
}

// Gives a test a running peer and factories that put the current stream and recogniser into the
// members. A second factory call replaces both, so a test that loops over cases writes to the
// newest stream.
class SpxProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.start());
        // timing() returns a reference to settings shared by the whole process. They are copied
        // here and put back in TearDown(), so that a test's short intervals do not leak into the
        // next test.
        savedTiming = SpeechConnection::timing();
        // Later pauses double from this one, so 20 ms keeps a full run of retries to a fraction of
        // a second.
        SpeechConnection::timing().firstRetryMs = 20;
        recognitionURL = peer.origin() + QStringLiteral("/stt/{region}?language={language}&format=simple");
        // The client fills in the names in braces: eastasia, en-US and zh-Hans give
        // /s2s/eastasia?from=en-US&to=zh-Hans.
        translationURL = peer.origin() + QStringLiteral("/s2s/{region}?from={from}&to={to}");
    }
    void TearDown() override
    {
        // The recogniser is released before the shared timing is put back, with 50 ms in between
        // for its connection to wind down, so the settings do not change under it.
        recognizer.reset();
        TestEnv::spin(50);
        SpeechConnection::timing() = savedTiming;
    }

    // The caller brings the configuration, and with it the kind of credential; the address and the
    // languages are fixed here.
    std::shared_ptr<TranslationRecognizer> makeTranslation(const std::shared_ptr<SpeechTranslationConfig>& config)
    {
        config->setEndpoint(translationURL);
        config->setSpeechRecognitionLanguage(QStringLiteral("en-US"));
        config->addTargetLanguage(QStringLiteral("zh-Hans"));
        stream = PushAudioInputStream::create();
        auto r = TranslationRecognizer::create(config, AudioConfig::fromStreamInput(stream));
        recognizer = r;
        return r;
    }

    std::shared_ptr<SpeechRecognizer> makeRecognition(const QString& token = QStringLiteral("token-A"))
    {
        auto config = SpeechConfig::fromAuthorizationToken(token, QStringLiteral("eastasia"));
        config->setEndpoint(recognitionURL);
        config->setSpeechRecognitionLanguage(QStringLiteral("en-US"));
        stream = PushAudioInputStream::create();
        auto r = SpeechRecognizer::create(config, AudioConfig::fromStreamInput(stream));
        recognizer = r;
        return r;
    }

    // Parses what the connection has sent up to now, in order of arrival. The list is a snapshot,
    // so a test that waits for more frames has to call this again.
    QList<PeerFrame> frames(int connection)
    {
        QList<PeerFrame> out;
        for (const auto& f : peer.connections()[connection].frames)
            out << PeerFrame::read(f);
        return out;
    }

    FakeWebSocketPeer peer;
    // The address templates the configurations are given.
    QString recognitionURL;
    QString translationURL;
    SpeechConnection::Timing savedTiming;
    std::shared_ptr<PushAudioInputStream> stream;
    std::shared_ptr<Recognizer> recognizer;
    Seen seen;
};
}

TEST_F(SpxProtocolTest, HandshakeCarriesTheCredentialAndAConnectionId)
{
    struct Case {
        bool token;
        QByteArray header;
        QByteArray value;
    };
    const QList<Case> cases { { true, "authorization", "Bearer tok-1" },
        { false, "ocp-apim-subscription-key", "key-1" } };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.constData());
        auto config = c.token ? SpeechTranslationConfig::fromAuthorizationToken("tok-1", "eastasia")
                              : SpeechTranslationConfig::fromSubscription("key-1", "eastasia");
        ASSERT_TRUE(config);
        auto r = makeTranslation(config);
        ASSERT_TRUE(r->startContinuousRecognition());
        // The peer numbers connections over the whole test: the first case uses connection 0 and
        // the second connection 1, so the wait is for one more than the index.
        ASSERT_TRUE(peer.waitForConnections(index + 1));
        const auto& conn = peer.connections()[index];
        EXPECT_EQ(conn.header(c.header), c.value);
        // Exactly one of the two credential headers may be present, so the unused one is checked
        // for absence as well.
        EXPECT_EQ(conn.headers.contains("authorization"), c.token);
        EXPECT_EQ(conn.headers.contains("ocp-apim-subscription-key"), !c.token);
        EXPECT_TRUE(kHex32.match(QString::fromLatin1(conn.header("x-connectionid"))).hasMatch());
        EXPECT_EQ(conn.path, QStringLiteral("/s2s/eastasia"));
        EXPECT_EQ(conn.query.queryItemValue("from"), QStringLiteral("en-US"));
        EXPECT_EQ(conn.query.queryItemValue("to"), QStringLiteral("zh-Hans"));
        recognizer.reset();
        ++index;
    }
    // Every connection has its own id.
    EXPECT_NE(peer.connections()[0].header("x-connectionid"), peer.connections()[1].header("x-connectionid"));
}

TEST_F(SpxProtocolTest, ConfigContextAndWaveHeaderShareTheTurnsRequestIdThenAudioAndAnEmptyEnd)
{
    auto r = makeRecognition();
    // Audio of 16 kHz, 16 bits and one channel takes 32 bytes per millisecond, so 640 bytes are 20
    // ms and the five pieces make 100 ms.
    const QByteArray pcm = QByteArray(640 * 5, '\x11');
    stream->write(pcm.left(640 * 2)); // before the connection: kept until it opens
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(peer.waitForConnections(1));
    EXPECT_EQ(peer.connections()[0].query.queryItemValue("language"), QStringLiteral("en-US"));
    ASSERT_TRUE(peer.waitForFrames(0, 2));
    stream->write(pcm.mid(640 * 2));
    TestEnv::spin(100);
    stream->close();
    // The wave header and the audio messages have a body, so a last binary frame without one is
    // the end mark. The check for an empty list comes first because last() needs an element.
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const auto f = frames(0);
        return !f.isEmpty() && f.last().binary && f.last().body.isEmpty();
    }));

    const QList<PeerFrame> f = frames(0);
    // The least possible is configuration, context, wave header, one audio message and the end.
    // How the audio is divided into messages is left open.
    ASSERT_GE(f.size(), 5);
    // The request id exists before the configuration goes out.
    const QString requestId = f[0].header("X-RequestId");
    EXPECT_TRUE(kHex32.match(requestId).hasMatch());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(f[i].binary);
        EXPECT_EQ(f[i].path, i == 0 ? QStringLiteral("speech.config") : QStringLiteral("speech.context"));
        EXPECT_EQ(f[i].header("X-RequestId"), requestId);
        EXPECT_FALSE(f[i].header("X-Timestamp").isEmpty());
        EXPECT_TRUE(f[i].header("Content-Type").startsWith(QStringLiteral("application/json")));
    }
    EXPECT_TRUE(QJsonDocument::fromJson(f[0].body).object().contains("context"));
    EXPECT_EQ(QJsonDocument::fromJson(f[0].body).object().value("recognition").toString(), "conversation");
    EXPECT_EQ(QJsonDocument::fromJson(f[1].body).object(), QJsonObject());

    QByteArray received;
    for (int i = 2; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        const PeerFrame& a = f[i];
        ASSERT_TRUE(a.binary);
        const QByteArray raw = peer.connections()[0].frames[i].data;
        // The prefix counts the header block alone: the whole message less the two prefix bytes
        // and less the body.
        EXPECT_EQ(a.headerLength, raw.size() - 2 - a.body.size());
        EXPECT_EQ(a.path, QStringLiteral("audio"));
        // Only the wave header names its content type.
        EXPECT_EQ(a.header("Content-Type"), i == 2 ? QStringLiteral("audio/x-wav") : QString());
        EXPECT_FALSE(a.header("X-Timestamp").isEmpty());
        EXPECT_EQ(a.header("X-RequestId"), requestId);
        EXPECT_EQ(a.body.startsWith("RIFF"), i == 2);
        if (i == 2) {
            EXPECT_EQ(a.body.size(), 44);
        }
        received += a.body;
    }
    // The first chunk opens with a 44-byte RIFF/WAVE header: PCM, mono, 16 kHz, 16 bits.
    ASSERT_GE(received.size(), 44);
    EXPECT_TRUE(received.startsWith("RIFF"));
    // Offsets in the wave header: the format tag at 20 (1 is PCM), the channels at 22, the sample
    // rate at 24 and the bits per sample at 34, all little-endian.
    EXPECT_EQ(received.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint16>(received.constData() + 20), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(received.constData() + 22), 1);
    EXPECT_EQ(qFromLittleEndian<quint32>(received.constData() + 24), 16000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(received.constData() + 34), 16);
    EXPECT_EQ(received.mid(36, 4), QByteArray("data"));
    // Past the header, the joined bodies must equal what was written. This shows that the part
    // written before the connection and the part written after it both arrived once and in order.
    EXPECT_EQ(received.mid(44), pcm);
    EXPECT_TRUE(f.last().body.isEmpty());
}

TEST_F(SpxProtocolTest, ScriptedTranslationTurnGivesEventsInOrder)
{
    auto r = makeTranslation(SpeechTranslationConfig::fromAuthorizationToken("tok", "eastasia"));
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(peer.waitForConnections(1));
    // One chunk of silence that stays unanswered: the phrases below carry no Offset or Duration,
    // so they cover no audio. The second half of the test depends on this.
    stream->write(QByteArray(kChunk, '\0'));
    // The configuration, the context, the wave header and the audio.
    ASSERT_TRUE(peer.waitForFrames(0, 4));
    const QString id = PeerFrame::read(peer.connections()[0].frames[1]).header("X-RequestId");
    auto translation = [](const QString& text) {
        return QJsonObject { { "Translations",
            QJsonArray { QJsonObject { { "Language", "zh-Hans" }, { "Text", text } } } } };
    };
    peer.sendText(0, PeerFrame::message("turn.start", id, QJsonObject { { "context", QJsonObject {} } }));
    peer.sendText(0, PeerFrame::message("speech.startDetected", id, QJsonObject { { "Offset", 0 } }));
    peer.sendText(0,
        PeerFrame::message(
            "translation.hypothesis", id, QJsonObject { { "Text", "hello" }, { "Translation", translation("你好") } }));
    peer.sendText(0,
        PeerFrame::message("translation.hypothesis", id,
            QJsonObject { { "Text", "hello wor" }, { "Translation", translation("你好世") } }));
    QJsonObject phraseTranslation = translation("你好世界");
    phraseTranslation.insert("TranslationStatus", "Success");
    peer.sendText(0,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Hello world." },
                { "Translation", phraseTranslation } }));
    // A phrase without a match is still reported, as a final result with empty text; it is the
    // bare "recognized:" in the list below.
    peer.sendText(0, PeerFrame::message("translation.phrase", id, QJsonObject { { "RecognitionStatus", "NoMatch" } }));
    peer.sendText(0, PeerFrame::message("speech.endDetected", id));
    peer.sendText(0, PeerFrame::message("turn.end", id));
    // Of the eight messages only the two hypotheses and the two phrases give events. The further
    // 50 ms let a fifth, unwanted event show up before the lists are compared.
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 4; }));
    TestEnv::spin(50);
    EXPECT_EQ(seen.list(),
        (QStringList { "recognizing:hello|zh-Hans=你好", "recognizing:hello wor|zh-Hans=你好世",
            "recognized:Hello world.|zh-Hans=你好世界", "recognized:" }));
    EXPECT_EQ(seen.results[0].result.reason, ResultReason::TranslatingSpeech);
    EXPECT_EQ(seen.results[2].result.reason, ResultReason::TranslatedSpeech);
    EXPECT_EQ(seen.results[3].result.reason, ResultReason::NoMatch);
    EXPECT_TRUE(seen.offMainThread);

    // The service ended the turn on its own: the turn's telemetry goes out,
    // then the next turn opens with a new request id, its context, a new
    // wave header and the audio no result has covered.
    auto riffAt = [&] {
        const auto f = frames(0);
        for (int i = 0; i < f.size(); ++i) {
            // The first turn sent a wave header too, so only one under another request id marks
            // the new turn.
            if (f[i].binary && f[i].body.startsWith("RIFF") && f[i].header("X-RequestId") != id)
                return i;
        }
        return -1;
    };
    // One more frame than the wave header is awaited, because the audio at n + 1 is read below.
    ASSERT_TRUE(TestEnv::waitFor([&] { return riffAt() > 0 && frames(0).size() > riffAt() + 1; }));
    const QList<PeerFrame> f = frames(0);
    const int n = riffAt();
    EXPECT_EQ(f[n - 2].path, QStringLiteral("telemetry"));
    // The telemetry belongs to the turn that ended and keeps its id; the context right after it
    // already carries the new one.
    EXPECT_EQ(f[n - 2].header("X-RequestId"), id);
    EXPECT_EQ(f[n - 1].path, QStringLiteral("speech.context"));
    const QString next = f[n].header("X-RequestId");
    EXPECT_TRUE(kHex32.match(next).hasMatch());
    EXPECT_EQ(f[n - 1].header("X-RequestId"), next);
    EXPECT_EQ(f[n].header("Content-Type"), QStringLiteral("audio/x-wav"));
    // The whole chunk comes again, since no result of the first turn covered any of it.
    EXPECT_EQ(f[n + 1].body, QByteArray(kChunk, '\0'));
    EXPECT_EQ(f[n + 1].header("X-RequestId"), next);
}

TEST_F(SpxProtocolTest, ScriptedRecognitionTurnReadsDisplayText)
{
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(peer.waitForConnections(1));
    // The id "1" is not the one the client made for its turn; these results are expected to be
    // delivered all the same.
    peer.sendText(0, PeerFrame::message("speech.hypothesis", "1", QJsonObject { { "Text", "good mor" } }));
    peer.sendText(0,
        PeerFrame::message("speech.phrase", "1",
            QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "Good morning." } }));
    // Translation messages mean nothing to a plain recogniser.
    peer.sendText(0, PeerFrame::message("translation.phrase", "1", QJsonObject { { "RecognitionStatus", "Success" } }));
    // A text without a header block must be dropped: it may neither give an event nor end the
    // recognition.
    peer.sendText(0, QStringLiteral("not a message"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 2; }));
    TestEnv::spin(50);
    EXPECT_EQ(seen.list(), (QStringList { "recognizing:good mor", "recognized:Good morning." }));
    EXPECT_EQ(seen.results[1].result.reason, ResultReason::RecognizedSpeech);
}

TEST_F(SpxProtocolTest, RefusedHandshakeIsCanceledOnce)
{
    // Set before the start, so that the very first handshake is the one refused.
    peer.setRefuseStatus(401);
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 1; }));
    // The first retry pause is 20 ms, so 200 ms are long enough for a mistaken second attempt to
    // appear in the handshake count.
    TestEnv::spin(200);
    ASSERT_EQ(seen.list(), QStringList { "canceled:1" });
    EXPECT_EQ(seen.cancels[0].reason, CancellationReason::Error);
    EXPECT_EQ(seen.cancels[0].errorCode, CancellationErrorCode::AuthenticationFailure);
    EXPECT_FALSE(seen.cancels[0].errorDetails.isEmpty());
    EXPECT_EQ(peer.handshakes(), 1); // no retry on a refusal
}

TEST_F(SpxProtocolTest, DroppedConnectionSendsTheUnansweredAudioAgainAndGivesNoResultTwice)
{
    // -1: the connection drops without a close frame (the client sees 1006).
    for (const int code : { -1, 1011, 1000, 1001, 1008 }) {
        SCOPED_TRACE(code);
        // Each close code gets its own peer, so connections count from 0 and the total of two
        // handshakes holds for every round.
        FakeWebSocketPeer fresh;
        ASSERT_TRUE(fresh.start());
        recognitionURL = fresh.origin() + QStringLiteral("/stt/{region}?language={language}");
        Seen local;
        auto r = makeRecognition();
        watch(*r, local);
        ASSERT_TRUE(r->startContinuousRecognition());
        // One second of audio: a sentence the service answers, then the
        // start of one it has not answered when the connection drops.
        const QByteArray answered(16000, '\1');
        // Half a second, like the answered part, but filled with another byte, so the resent audio
        // shows which part it came from.
        const QByteArray pending(16000, '\2');
        stream->write(answered + pending);
        // Joins the audio of one connection without its wave header. value() gives an empty entry
        // for a connection that does not exist yet, so this can be polled before the client has
        // reconnected.
        auto pcmOn = [&](int connection) {
            QByteArray pcm;
            for (const auto& frame : fresh.connections().value(connection).frames) {
                const PeerFrame p = PeerFrame::read(frame);
                if (p.binary && !p.body.startsWith("RIFF"))
                    pcm += p.body;
            }
            return pcm;
        };
        // The service must hold the full second before it answers; then what is left unanswered at
        // the drop is exactly the second half.
        ASSERT_TRUE(TestEnv::waitFor([&] { return pcmOn(0).size() == 32000; }));
        const QString firstId = PeerFrame::read(fresh.connections()[0].frames[0]).header("X-RequestId");
        // Times are in units of 100 ns. A duration of 5000000 is half a second, or 16000 bytes at
        // 32 bytes per millisecond, so this phrase covers the first half and nothing of the
        // second.
        fresh.sendText(0,
            PeerFrame::message("speech.phrase", firstId,
                QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "first" }, { "Offset", 0 },
                    { "Duration", 5000000 } }));
        // The connection is dropped only after the result has reached the handler; otherwise the
        // drop could overtake the answer and the first half would rightly be sent again.
        ASSERT_TRUE(TestEnv::waitFor([&] { return local.count() >= 1; }));
        if (code < 0)
            fresh.abort(0);
        else
            fresh.close(0, code);

        // The new connection opens on its own and starts with the audio
        // after the answered sentence.
        ASSERT_TRUE(fresh.waitForConnections(2));
        ASSERT_TRUE(TestEnv::waitFor([&] { return pcmOn(1).size() == pending.size(); }));
        QList<PeerFrame> f;
        for (const auto& frame : fresh.connections()[1].frames)
            f << PeerFrame::read(frame);
        EXPECT_EQ(f[0].path, QStringLiteral("speech.config"));
        EXPECT_EQ(f[1].path, QStringLiteral("speech.context"));
        EXPECT_TRUE(f[2].body.startsWith("RIFF"));
        EXPECT_EQ(pcmOn(1), pending);
        const QString secondId = f[0].header("X-RequestId");
        EXPECT_NE(secondId, firstId);
        // No frame on the new connection may still carry the id of the lost turn, the resent audio
        // included.
        for (const PeerFrame& p : f)
            EXPECT_EQ(p.header("X-RequestId"), secondId);

        // The new turn's times start at 0 where the resent audio starts, half
        // a second into the session. The same phrase twice is given once.
        const QJsonObject whole { { "RecognitionStatus", "Success" }, { "DisplayText", "second, whole" },
            { "Offset", 100000 }, { "Duration", 4000000 } };
        fresh.sendText(1, PeerFrame::message("speech.phrase", secondId, whole));
        fresh.sendText(1, PeerFrame::message("speech.phrase", secondId, whole));
        ASSERT_TRUE(TestEnv::waitFor([&] { return local.count() >= 2; }));
        // The second copy of the phrase was sent right behind the first; this leaves it time to
        // show up if it were reported.
        TestEnv::spin(100);
        EXPECT_EQ(local.list(), (QStringList { "recognized:first", "recognized:second, whole" }));
        // The resent audio starts 5000000 units into the session and the phrase 100000 units into
        // the new turn, so the handler must see 5100000, that is 0.51 s.
        EXPECT_EQ(local.results[1].result.offset, 5000000 + 100000);
        EXPECT_EQ(fresh.handshakes(), 2);
        recognizer.reset();
    }
}

TEST_F(SpxProtocolTest, TurnTheServiceEndsMidSentenceIsFollowedByOneThatResendsTheSentence)
{
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(2 * kChunk, '\1'));
    // Configuration, context, wave header and two audio messages: with five frames the whole write
    // has arrived.
    ASSERT_TRUE(peer.waitForFrames(0, 5));
    const QString firstId = PeerFrame::read(peer.connections()[0].frames[0]).header("X-RequestId");
    peer.sendText(0, PeerFrame::message("turn.start", firstId));
    // The turn ends without any phrase, so none of its audio counts as answered.
    peer.sendText(0, PeerFrame::message("turn.end", firstId));
    // telemetry, then a new turn: context, wave header, the same audio again.
    ASSERT_TRUE(peer.waitForFrames(0, 10));
    // Frames 0 to 4 are the first turn, 5 is its telemetry, 6 and 7 open the second turn, and 8
    // and 9 are the two chunks again.
    const QList<PeerFrame> f = frames(0);
    EXPECT_EQ(f[5].path, QStringLiteral("telemetry"));
    EXPECT_EQ(f[6].path, QStringLiteral("speech.context"));
    EXPECT_TRUE(f[7].body.startsWith("RIFF"));
    const QString secondId = f[6].header("X-RequestId");
    EXPECT_NE(secondId, firstId);
    EXPECT_EQ(f[8].body + f[9].body, QByteArray(2 * kChunk, '\1'));
    EXPECT_EQ(f[8].header("X-RequestId"), secondId);
    // The new turn runs on the same connection, which is why it starts with the context and sends
    // no second speech.config.
    EXPECT_EQ(peer.handshakes(), 1);
}

// Captured audio leaves as it arrives: a lone 20 ms frame goes out without
// waiting for more audio or for a timer, and a large write goes out whole in
// messages of at most kChunk bytes.
TEST_F(SpxProtocolTest, EachCapturedFrameLeavesWithoutWaitingForMore)
{
    auto r = makeRecognition();
    ASSERT_TRUE(r->startContinuousRecognition());
    // The turn's three opening frames are out before any audio is written, so the checks below do
    // not depend on the time the connection takes.
    ASSERT_TRUE(peer.waitForFrames(0, 3));
    // The audio bodies in order, without the wave header but with the empty end mark once it has
    // come.
    auto audio = [&] {
        QList<QByteArray> bodies;
        for (const PeerFrame& p : frames(0)) {
            if (p.binary && !p.body.startsWith("RIFF"))
                bodies << p.body;
        }
        return bodies;
    };
    auto sent = [&] {
        qsizetype bytes = 0;
        for (const QByteArray& body : audio())
            bytes += body.size();
        return bytes;
    };
    // Each frame is written once the one before it reached the peer, so
    // nothing else could carry it out.
    for (int i = 1; i <= 5; ++i) {
        // Each piece is filled with its own number, so a lost, merged or swapped one shows. After
        // the third, for example, 1920 bytes must have arrived.
        stream->write(QByteArray(640, char(i)));
        ASSERT_TRUE(TestEnv::waitFor([&] { return sent() == 640 * i; })) << "frame " << i << " was held back";
    }
    QList<QByteArray> bodies = audio();
    ASSERT_EQ(bodies.size(), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(bodies[i - 1], QByteArray(640, char(i)));

    // The escapes are octal: the fill bytes are 7, 8 and 9, which continue after the 1 to 5 of the
    // small frames. The odd 640 bytes at the end check that a remainder is not held back.
    const QByteArray large = QByteArray(kChunk, '\7') + QByteArray(kChunk, '\10') + QByteArray(640, '\11');
    stream->write(large);
    ASSERT_TRUE(TestEnv::waitFor([&] { return sent() == 5 * 640 + large.size(); }));
    // Leaves out the five small frames counted above, so only the messages of the large write are
    // joined.
    bodies = audio().mid(5);
    QByteArray joined;
    for (const QByteArray& body : bodies) {
        EXPECT_LE(body.size(), kChunk);
        joined += body;
    }
    EXPECT_EQ(joined, large);
    // The end follows when the stream closes.
    stream->close();
    ASSERT_TRUE(TestEnv::waitFor([&] { return !audio().isEmpty() && audio().last().isEmpty(); }));
    // Closing adds the empty end mark and no audio, so the byte count stays as it was.
    EXPECT_EQ(sent(), 5 * 640 + large.size());
}

// Codes such as 1000, 1001, 1008 and 1011 lead to a new connection in the test further up. Those
// listed here must not: a single cancellation comes and no second handshake.
TEST_F(SpxProtocolTest, CloseCodesThatWouldRecurEndTheRecognitionAtOnce)
{
    struct Case {
        int code;
        CancellationErrorCode expected;
    };
    const QList<Case> cases { { 1002, CancellationErrorCode::ConnectionFailure },
        { 1003, CancellationErrorCode::ConnectionFailure }, { 1007, CancellationErrorCode::BadRequestParameters },
        { 4000, CancellationErrorCode::ConnectionFailure } };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Seen local;
        auto r = makeRecognition();
        watch(*r, local);
        ASSERT_TRUE(r->startContinuousRecognition());
        ASSERT_TRUE(peer.waitForFrames(index, 3));
        peer.close(index, c.code, QStringLiteral("refused"));
        ASSERT_TRUE(TestEnv::waitFor([&] { return local.count() >= 1; }));
        // Audio written after the cancellation must not open a new connection or cause a second
        // event. The wait is ten times the first retry pause.
        stream->write(QByteArray(640, '\1'));
        TestEnv::spin(200);
        ASSERT_EQ(local.list(), QStringList { "canceled:1" });
        EXPECT_EQ(local.cancels[0].errorCode, c.expected);
        EXPECT_TRUE(local.cancels[0].errorDetails.contains(QString::number(c.code)));
        // The count runs on over the cases: after the third, code 1007, exactly three handshakes
        // may have been made.
        EXPECT_EQ(peer.handshakes(), index + 1);
        recognizer.reset();
        ++index;
    }
}

TEST_F(SpxProtocolTest, ReconnectionGivesUpAfterFiveConnectionsWithoutAResult)
{
    auto r = makeRecognition();
    watch(*r, seen);
    // Counted in an atomic, because the handler runs outside the test thread.
    std::atomic<int> stopped { 0 };
    r->addSessionStoppedHandler([&](Recognizer&, const SessionEventArgs&) { stopped.fetch_add(1); });
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(peer.waitForFrames(0, 3));
    // Set before the connection is dropped; the other way round, the first retry could still be
    // accepted.
    peer.setRefuseStatus(503);
    peer.abort(0);
    // Audio keeps coming while the service refuses every new connection.
    for (int i = 0; i < 40 && seen.count() == 0; ++i) {
        // At most 40 rounds of 50 ms, about two seconds, and the loop ends early once the
        // cancellation is there.
        stream->write(QByteArray(640, '\1'));
        TestEnv::spin(50);
    }
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 1; }));
    TestEnv::spin(200);
    ASSERT_EQ(seen.list(), QStringList { "canceled:1" });
    EXPECT_EQ(seen.cancels[0].errorCode, CancellationErrorCode::ConnectionFailure);
    // The first, accepted connection counts towards the limit: with a limit of five, four refused
    // attempts follow it. Status 503 is tried again, whereas the 401 in the test above ends at the
    // first refusal.
    EXPECT_EQ(peer.handshakes(), SpeechConnection::maxConnections);
    // Giving up reports the end of the session as well as the cancellation, and only once.
    EXPECT_EQ(stopped.load(), 1);
}

// A service that takes each connection, starts the turn and closes: every
// connection ends without a result, so the client gives up, after pauses
// that grow, and says so.
TEST_F(SpxProtocolTest, ServiceThatAcceptsAndClosesEveryConnectionEndsTheRecognition)
{
    auto r = makeRecognition();
    watch(*r, seen);
    QObject::connect(&peer, &FakeWebSocketPeer::frameReceived, &peer, [this](int connection, const auto& frame) {
        const PeerFrame p = PeerFrame::read(frame);
        // The wave header is the last of the frames that open a turn, and a connection that is
        // closed here sends one only, so the service answers and closes once per connection.
        if (p.binary && p.body.startsWith("RIFF")) {
            peer.sendText(connection, PeerFrame::message("turn.start", p.header("X-RequestId")));
            // Code 1000 is an ordinary close, after which the client does reconnect, so only the
            // limit on connections can end this run.
            peer.close(connection, 1000, QStringLiteral("going away"));
        }
    });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(r->startContinuousRecognition());
    for (int i = 0; i < 60 && seen.count() == 0; ++i) {
        stream->write(QByteArray(kChunk, '\1'));
        TestEnv::spin(50);
    }
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 1; }));
    TestEnv::spin(300);
    ASSERT_EQ(seen.list(), QStringList { "canceled:1" });
    EXPECT_EQ(seen.cancels[0].errorCode, CancellationErrorCode::ConnectionFailure);
    // The details name the close code, so the reader learns how the connections ended and not only
    // that the client gave up.
    EXPECT_TRUE(seen.cancels[0].errorDetails.contains(QStringLiteral("1000")))
        << seen.cancels[0].errorDetails.toStdString();
    // An accepted handshake and a started turn do not reset the count; otherwise this service
    // would keep the client reconnecting without end.
    EXPECT_EQ(peer.handshakes(), SpeechConnection::maxConnections);
    // 20 + 40 + 80 + 160 ms of pauses at least.
    EXPECT_GE(clock.elapsed(), 300);
}

TEST_F(SpxProtocolTest, ErrorStatusOfAPhraseCancelsWithItsCodeAndClosesTheConnection)
{
    struct Case {
        QString status;
        CancellationErrorCode expected;
    };
    const QList<Case> cases { { "TooManyRequests", CancellationErrorCode::TooManyRequests },
        { "BadRequest", CancellationErrorCode::BadRequestParameters },
        { "Forbidden", CancellationErrorCode::Forbidden }, { "Error", CancellationErrorCode::ServiceError } };
    int index = 0;
    // Two kinds of recogniser with four statuses each make eight connections, numbered 0 to 7 by
    // index.
    for (const bool translation : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.status.toStdString() + (translation ? " translation" : " recognition"));
            Seen local;
            // Both branches are converted to a pointer to the base class because the conditional
            // operator needs one common type.
            auto r = translation ? std::shared_ptr<Recognizer>(
                         makeTranslation(SpeechTranslationConfig::fromAuthorizationToken("tok", "eastasia")))
                                 : std::shared_ptr<Recognizer>(makeRecognition());
            watch(*r, local);
            ASSERT_TRUE(r->startContinuousRecognition());
            ASSERT_TRUE(peer.waitForFrames(index, 3));
            const QString id = PeerFrame::read(peer.connections()[index].frames[0]).header("X-RequestId");
            peer.sendText(index,
                PeerFrame::message(translation ? "translation.phrase" : "speech.phrase", id,
                    QJsonObject { { "RecognitionStatus", c.status }, { "Offset", 0 }, { "Duration", 0 } }));
            ASSERT_TRUE(TestEnv::waitFor([&] { return local.count() >= 1; }));
            // Here the client has to close by itself: the peer has only sent the phrase.
            ASSERT_TRUE(peer.waitForClose(index));
            // New audio after the error must not bring the recognition back; the handshake count
            // below would show it.
            stream->write(QByteArray(640, '\1'));
            TestEnv::spin(100);
            // No empty "no match" result: the recognition ends with the error.
            ASSERT_EQ(local.list(), QStringList { "canceled:1" });
            EXPECT_EQ(local.cancels[0].reason, CancellationReason::Error);
            EXPECT_EQ(local.cancels[0].errorCode, c.expected);
            EXPECT_FALSE(local.cancels[0].errorDetails.isEmpty());
            EXPECT_EQ(peer.handshakes(), index + 1);
            recognizer.reset();
            ++index;
        }
    }
}

TEST_F(SpxProtocolTest, TranslatedOnlyWhenTheTranslationSucceededAndTextsFallBackToDisplayText)
{
    auto r = makeTranslation(SpeechTranslationConfig::fromAuthorizationToken("tok", "eastasia"));
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(peer.waitForFrames(0, 3));
    const QString id = PeerFrame::read(peer.connections()[0].frames[0]).header("X-RequestId");
    // The entry has a DisplayText and no Text, as does the first phrase below, so both the
    // recognised text and the translation have to come from the fallback.
    const QJsonArray display { QJsonObject { { "Language", "zh-Hans" }, { "DisplayText", "早上好。" } } };
    peer.sendText(0,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "Good morning." },
                { "Translation", QJsonObject { { "TranslationStatus", "Success" }, { "Translations", display } } } }));
    // Recognised but not translated: the text must still arrive as a final result. Its reason is
    // then RecognizedSpeech and the service's explanation is kept in translationFailure.
    peer.sendText(0,
        PeerFrame::message("translation.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "Text", "Untranslated." },
                { "Translation",
                    QJsonObject { { "TranslationStatus", "Error" }, { "FailureReason", "no translator" },
                        { "Translations", QJsonArray() } } } }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 2; }));
    EXPECT_EQ(seen.list(), (QStringList { "recognized:Good morning.|zh-Hans=早上好。", "recognized:Untranslated." }));
    EXPECT_EQ(seen.results[0].result.reason, ResultReason::TranslatedSpeech);
    EXPECT_EQ(seen.results[1].result.reason, ResultReason::RecognizedSpeech);
    EXPECT_EQ(seen.results[1].result.translationFailure, QStringLiteral("no translator"));
}

TEST_F(SpxProtocolTest, TelemetryReportsEachTurnWithItsRequestId)
{
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(6400, '\1'));
    // Waits for the first audio message behind the three opening frames, so that the latencies
    // refer to a turn that has sent audio.
    ASSERT_TRUE(peer.waitForFrames(0, 4));
    const QString id = PeerFrame::read(peer.connections()[0].frames[0]).header("X-RequestId");
    peer.sendText(0, PeerFrame::message("turn.start", id));
    peer.sendText(
        0, PeerFrame::message("speech.hypothesis", id, QJsonObject { { "Text", "a" }, { "Duration", 1000 } }));
    peer.sendText(0,
        PeerFrame::message("speech.phrase", id,
            QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "A." }, { "Duration", 2000 } }));
    stream->close();
    // Stopping with the stream closed sends the end mark and leaves the connection open for the
    // service's turn.end. The telemetry goes out after that, before the client closes, and is
    // therefore the last frame.
    r->stopContinuousRecognition();
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const auto f = frames(0);
        return f.last().binary && f.last().body.isEmpty();
    }));
    peer.sendText(0, PeerFrame::message("turn.end", id));
    ASSERT_TRUE(peer.waitForClose(0));
    const QList<PeerFrame> f = frames(0);
    ASSERT_EQ(f.last().path, QStringLiteral("telemetry"));
    EXPECT_EQ(f.last().header("X-RequestId"), id);
    EXPECT_TRUE(f.last().header("Content-Type").startsWith(QStringLiteral("application/json")));
    const QJsonObject body = QJsonDocument::fromJson(f.last().body).object();
    const QJsonArray metrics = body.value("Metrics").toArray();
    ASSERT_FALSE(metrics.isEmpty());
    const QJsonObject connection = metrics[0].toObject();
    EXPECT_EQ(connection.value("Name").toString(), QStringLiteral("Connection"));
    // The report names the connection by the id that went out in the handshake, so the two can be
    // matched.
    EXPECT_EQ(connection.value("Id").toString(), QString::fromLatin1(peer.connections()[0].header("x-connectionid")));
    EXPECT_FALSE(connection.value("Start").toString().isEmpty());
    // The latencies sit in entries whose place in the list is not fixed, so the whole list is
    // searched.
    bool phraseLatency = false;
    bool hypothesisLatency = false;
    for (const QJsonValue& m : metrics) {
        phraseLatency |= m.toObject().contains("PhraseLatencyMs");
        hypothesisLatency |= m.toObject().contains("FirstHypothesisLatencyMs");
    }
    EXPECT_TRUE(phraseLatency);
    EXPECT_TRUE(hypothesisLatency);
    const QJsonObject received = body.value("ReceivedMessages").toObject();
    // ReceivedMessages holds one list per path with an entry for each message. One message of each
    // of these four was sent, so each list has the length 1.
    for (const char* path : { "turn.start", "speech.hypothesis", "speech.phrase", "turn.end" })
        EXPECT_EQ(received.value(path).toArray().size(), 1) << path;
}

// The service's messages are short texts: one frame over 1 MiB closes the
// connection with 1009 before it is buffered.
TEST_F(SpxProtocolTest, OversizedFrameClosesWith1009)
{
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    ASSERT_TRUE(peer.waitForFrames(0, 1));
    // QWebSocket divides a long message into smaller frames by default, and those could stay under
    // the limit. With 4 MiB allowed, the 2 MiB text leaves as a single frame.
    peer.connections()[0].socket->setOutgoingFrameSize(4 * 1024 * 1024);
    peer.sendText(0, QString(2 * 1024 * 1024, QLatin1Char('x')));
    ASSERT_TRUE(peer.waitForClose(0));
    // This is the code the peer received, so it was the client that refused the frame.
    EXPECT_EQ(peer.connections()[0].closeCode, 1009);
}

TEST_F(SpxProtocolTest, ServiceClosingTheConnectionReconnectsWithTheLatestToken)
{
    auto r = makeRecognition(QStringLiteral("token-A"));
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(kChunk, '\1'));
    ASSERT_TRUE(peer.waitForFrames(0, 4));
    EXPECT_EQ(peer.connections()[0].header("authorization"), QByteArray("Bearer token-A"));

    // The open connection was authorised with token-A and is not touched by the change. The new
    // token shows only in the handshake of the next connection.
    r->setAuthorizationToken(QStringLiteral("token-B"));
    EXPECT_EQ(r->authorizationToken(), QStringLiteral("token-B"));
    peer.close(0, 1000, QStringLiteral("connection lifetime reached"));
    // Written while the connection is going down: this chunk must be kept and sent behind the
    // unanswered one.
    stream->write(QByteArray(kChunk, '\2'));
    ASSERT_TRUE(peer.waitForConnections(2));
    EXPECT_EQ(peer.connections()[1].header("authorization"), QByteArray("Bearer token-B"));
    // Configuration, context, wave header and the two chunks, which are read below as frames 3 and
    // 4.
    ASSERT_TRUE(peer.waitForFrames(1, 5));
    EXPECT_EQ(PeerFrame::read(peer.connections()[1].frames[0]).path, QStringLiteral("speech.config"));
    EXPECT_TRUE(PeerFrame::read(peer.connections()[1].frames[2]).body.startsWith("RIFF"));
    // The unanswered audio first, then what came after.
    EXPECT_EQ(PeerFrame::read(peer.connections()[1].frames[3]).body, QByteArray(kChunk, '\1'));
    EXPECT_EQ(PeerFrame::read(peer.connections()[1].frames[4]).body, QByteArray(kChunk, '\2'));
    // A reconnection that succeeds is not reported to the handlers, neither as a result nor as a
    // cancellation.
    EXPECT_EQ(seen.count(), 0);
}

TEST_F(SpxProtocolTest, ConnectionThatStopsAnsweringPingsIsDroppedAndItsAudioResent)
{
    // Has to be set before the start; 150 ms make a missed answer show within the test's time.
    // TearDown() restores the usual interval.
    SpeechConnection::timing().pingIntervalMs = 150;
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(kChunk, '\1'));
    ASSERT_TRUE(peer.waitForFrames(0, 4));
    // A quiet service that answers pings is kept.
    TestEnv::spin(600);
    // The 600 ms before this cover four ping intervals, so a client that dropped quiet connections
    // would have made a second handshake by now.
    EXPECT_EQ(peer.handshakes(), 1);
    // The route dies: nothing is read or answered any more, no close comes.
    QTcpSocket* transport = nullptr;
    // The websocket does not give out its TCP socket, so it is looked up among the peer's children
    // by the client's port, which differs from connection to connection.
    for (QTcpSocket* tcp : peer.findChildren<QTcpSocket*>()) {
        if (tcp->peerPort() == peer.connections()[0].socket->peerPort())
            transport = tcp;
    }
    ASSERT_TRUE(transport);
    // With its signals blocked the socket no longer tells the websocket above it about new data,
    // so pings stay unanswered while the TCP connection itself remains open.
    transport->blockSignals(true);
    ASSERT_TRUE(peer.waitForConnections(2, 3000));
    ASSERT_TRUE(peer.waitForFrames(1, 4));
    EXPECT_EQ(PeerFrame::read(peer.connections()[1].frames[3]).body, QByteArray(kChunk, '\1'));
    EXPECT_EQ(seen.count(), 0);
    // The signals are turned on again before the peer is taken down.
    transport->blockSignals(false);
}

TEST_F(SpxProtocolTest, StopEndsTheAudioAndClosesAfterTheTurnWithoutCanceling)
{
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(640, '\1'));
    ASSERT_TRUE(peer.waitForFrames(0, 2));
    stream->close();
    r->stopContinuousRecognition();
    // The context's body is an empty JSON object written as two characters, so only the end mark
    // has a body of no bytes.
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const auto& f = peer.connections()[0].frames;
        return f.size() >= 3 && PeerFrame::read(f.last()).body.isEmpty();
    }));
    // The last result still arrives; then the turn ends and the client closes.
    peer.sendText(0,
        PeerFrame::message(
            "speech.phrase", "1", QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "Last one." } }));
    peer.sendText(0, PeerFrame::message("turn.end", "1"));
    ASSERT_TRUE(peer.waitForClose(0));
    // A normal close, made by the client after the turn's end. The event list below has no
    // cancellation in it, since a requested stop is not an error.
    EXPECT_EQ(peer.connections()[0].closeCode, 1000);
    TestEnv::spin(50);
    EXPECT_EQ(seen.list(), QStringList { "recognized:Last one." });
    EXPECT_EQ(peer.handshakes(), 1);
}

TEST_F(SpxProtocolTest, StopWaitsForALateLastAnswerUpToItsBound)
{
    struct Case {
        int answerAfterMs; // -1: none comes
        bool kept;
    };
    // The bound is 1500 ms: an answer after 800 ms falls inside it, and in the second case nothing
    // comes, so the whole wait runs out.
    SpeechConnection::timing().stopWaitMs = 1500;
    const QList<Case> cases { { 800, true }, { -1, false } };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answerAfterMs);
        Seen local;
        auto r = makeRecognition();
        watch(*r, local);
        std::atomic<int> stopped { 0 };
        r->addSessionStoppedHandler([&](Recognizer&, const SessionEventArgs&) { stopped.fetch_add(1); });
        ASSERT_TRUE(r->startContinuousRecognition());
        stream->write(QByteArray(2 * kChunk, '\1'));
        // Both chunks have to be at the service before the stop, so that there is audio still
        // waiting for its answer.
        ASSERT_TRUE(peer.waitForFrames(index, 5));
        stream->close();
        QElapsedTimer clock;
        clock.start();
        r->stopContinuousRecognition();
        ASSERT_TRUE(
            TestEnv::waitFor([&] { return PeerFrame::read(peer.connections()[index].frames.last()).body.isEmpty(); }));
        if (c.answerAfterMs >= 0) {
            TestEnv::spin(c.answerAfterMs);
            // After 800 ms the client must still be waiting; had it closed, the late phrase would
            // be lost.
            EXPECT_FALSE(peer.connections()[index].closed);
            // One second is 10000000 units of 100 ns and 32000 bytes, so a byte lasts 312.5 units.
            // The duration therefore covers exactly the two chunks.
            peer.sendText(index,
                PeerFrame::message("speech.phrase", "1",
                    QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "Late." }, { "Offset", 0 },
                        { "Duration", 2 * kChunk * 312.5 } }));
            peer.sendText(index, PeerFrame::message("turn.end", "1"));
        }
        ASSERT_TRUE(peer.waitForClose(index, 4000));
        ASSERT_TRUE(TestEnv::waitFor([&] { return stopped.load() == 1; }));
        EXPECT_EQ(local.list(), c.kept ? QStringList { "recognized:Late." } : QStringList {});
        if (!c.kept) {
            // A little under the bound of 1500 ms, to leave room for the inaccuracy of timers.
            EXPECT_GE(clock.elapsed(), 1400);
        }
        recognizer.reset();
        ++index;
    }
}

TEST_F(SpxProtocolTest, StopWithNothingAwaitingAnAnswerClosesAtOnce)
{
    auto r = makeRecognition();
    watch(*r, seen);
    std::atomic<int> stopped { 0 };
    r->addSessionStoppedHandler([&](Recognizer&, const SessionEventArgs&) { stopped.fetch_add(1); });
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(kChunk, '\1'));
    ASSERT_TRUE(peer.waitForFrames(0, 4));
    // The duration covers the one chunk sent, at 312.5 units a byte, so nothing is left for the
    // stop to wait for.
    peer.sendText(0,
        PeerFrame::message("speech.phrase", "1",
            QJsonObject { { "RecognitionStatus", "Success" }, { "DisplayText", "All of it." }, { "Offset", 0 },
                { "Duration", kChunk * 312.5 } }));
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 1; }));
    QElapsedTimer clock;
    clock.start();
    // The service sends no turn.end here; the client has to close without one.
    r->stopContinuousRecognition();
    ASSERT_TRUE(peer.waitForClose(0, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(TestEnv::waitFor([&] { return stopped.load() == 1; }));
}

TEST_F(SpxProtocolTest, ClosedStreamWithoutStopEndsWithEndOfStream)
{
    auto r = makeRecognition();
    watch(*r, seen);
    ASSERT_TRUE(r->startContinuousRecognition());
    stream->write(QByteArray(640, '\1'));
    // The stream ends but nobody calls stop, which is the difference from the tests above: the
    // recognition then ends by itself and reports this as a cancellation.
    stream->close();
    ASSERT_TRUE(TestEnv::waitFor([&] {
        const auto& f = peer.connections().value(0).frames;
        return f.size() >= 3 && PeerFrame::read(f.last()).body.isEmpty();
    }));
    // The cancellation is awaited only after the service has ended the turn, so results for the
    // last audio could still come before it.
    peer.sendText(0, PeerFrame::message("turn.end", "1"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return seen.count() >= 1; }));
    EXPECT_EQ(seen.list(), QStringList { "canceled:2" });
    EXPECT_EQ(seen.cancels[0].reason, CancellationReason::EndOfStream);
    // Writes after the close are ignored.
    stream->write(QByteArray(640, '\1'));
    // The late write must not stay in the buffer either.
    EXPECT_EQ(stream->available(), 0);
}

TEST(SpxConfig, EmptyCredentialsGiveNoConfiguration)
{
    Error error;
    // An empty credential gives a null pointer and not an exception, and the reason goes into the
    // error object. That argument may be left out, as the next calls do.
    EXPECT_FALSE(SpeechConfig::fromAuthorizationToken(QString(), "eastasia", &error));
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_FALSE(SpeechConfig::fromSubscription(QString(), "eastasia"));
    EXPECT_FALSE(SpeechTranslationConfig::fromSubscription("key", QString()));
    // A recogniser cannot be made without a configuration, so passing on a failed one gives a null
    // pointer again.
    EXPECT_FALSE(SpeechRecognizer::create(nullptr, AudioConfig::fromStreamInput(PushAudioInputStream::create())));
    auto config = SpeechTranslationConfig::fromSubscription("key", "eastasia");
    ASSERT_TRUE(config);
    // A key configuration keeps its key when a token is set.
    config->setAuthorizationToken("tok");
    EXPECT_EQ(config->authenticationHeader().first, QByteArray("Ocp-Apim-Subscription-Key"));
    // Adding a language twice keeps one entry, so it is not asked for twice.
    config->addTargetLanguage("fr");
    config->addTargetLanguage("fr");
    EXPECT_EQ(config->targetLanguages(), QStringList { "fr" });
}

TEST(SpxStream, KeepsOrderAcrossThreadsAndBoundsItsBuffer)
{
    auto stream = PushAudioInputStream::create();
    QThread* writer = QThread::create([stream] {
        for (int i = 0; i < 100; ++i)
            stream->write(QByteArray(640, char(i)));
    });
    writer->start();
    // The writer has finished before anything is taken, so the count below is exact: 100 pieces of
    // 640 bytes are 64000.
    writer->wait();
    delete writer;
    // Asks for 1 MiB, more than there is; take() hands out what it has.
    const QByteArray all = stream->take(1 << 20);
    ASSERT_EQ(all.size(), 64000);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(all[i * 640], char(i));
    // The write is 1000 bytes over the limit, and exactly the limit may remain. Which bytes are
    // given up is not checked here.
    stream->write(QByteArray(PushAudioInputStream::maxBufferedBytes + 1000, '\0'));
    EXPECT_EQ(stream->available(), PushAudioInputStream::maxBufferedBytes);
}
