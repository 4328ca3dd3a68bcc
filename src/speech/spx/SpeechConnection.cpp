/*
 * Streams pushed PCM to the speech service over a websocket and turns the replies into recogniser
 * events. Once a socket is connected, the configuration, the turn's opening and the unanswered
 * audio go out, and pump forwards new audio when the stream wakes it. Replies pass through onText
 * to handleMessage, where a final phrase releases the audio it covers from m_replay. A lost
 * connection is retried with m_replay intact or canceled, and finish reports the end once. Apart
 * from the stream's wake-up, which is posted as a queued call, everything belongs on the object's
 * own thread.
 */
#include "speech/spx/SpeechConnection.h"

#include "platform/core/Log.h"
#include "platform/core/NumberRange.h"
#include "speech/WebSocketLimits.h"
#include "speech/spx/PhraseStatus.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QWebSocket>

namespace spx {

namespace {
    // Looks for the HTTP status inside the socket's error text. The first number found decides,
    // and text with none of them counts as a plain connection failure.
    CancellationErrorCode codeForHandshake(const QString& error)
    {
        if (error.contains(QLatin1String("401")))
            return CancellationErrorCode::AuthenticationFailure;
        if (error.contains(QLatin1String("403")))
            return CancellationErrorCode::Forbidden;
        if (error.contains(QLatin1String("429")))
            return CancellationErrorCode::TooManyRequests;
        if (error.contains(QLatin1String("400")))
            return CancellationErrorCode::BadRequestParameters;
        return CancellationErrorCode::ConnectionFailure;
    }

    QByteArray configBody()
    {
        QJsonObject system { { "name", "corvel" }, { "version", QCoreApplication::applicationVersion() },
            { "build", "Linux" }, { "lang", "C++" } };
        QJsonObject os { { "platform", "Linux" }, { "name", QSysInfo::prettyProductName() },
            { "version", QSysInfo::kernelVersion() } };
        QJsonObject source { { "bitspersample", PushAudioInputStream::bitsPerSample },
            { "channelcount", PushAudioInputStream::channels }, { "connectivity", "Unknown" },
            { "manufacturer", "corvel" }, { "model", "push stream" },
            { "samplerate", PushAudioInputStream::sampleRate }, { "type", "Stream" } };
        QJsonObject context { { "system", system }, { "os", os }, { "audio", QJsonObject { { "source", source } } } };
        // Continuous recognition is the service's conversation mode.
        return QJsonDocument(QJsonObject { { "context", context }, { "recognition", "conversation" } })
            .toJson(QJsonDocument::Compact);
    }

    // Close codes after which a new connection would be refused the same way.
    bool closeIsFinal(int code)
    {
        // Other codes lead to a new connection, among them 1006, which onPingTimer passes when a
        // ping stays unanswered.
        return code == 1002 || code == 1003 || code == 1007 || code == 4000;
    }
}

// One set of values serves the whole process, so a change affects every connection the next time
// it starts a timer.
SpeechConnection::Timing& SpeechConnection::timing()
{
    static Timing values;
    return values;
}

// Only wires the timers; start opens the connection. The timers have this object as parent, so
// moveToThread takes them along with it.
SpeechConnection::SpeechConnection(
    std::shared_ptr<RecognizerCore> core, Kind kind, const QUrl& url, std::shared_ptr<PushAudioInputStream> stream)
    : m_core(std::move(core))
    , m_kind(kind)
    , m_url(url)
    , m_stream(std::move(stream))
    , m_handshakeTimer(this)
    , m_stopTimer(this)
    , m_retryTimer(this)
    , m_pingTimer(this)
{
    m_handshakeTimer.setSingleShot(true);
    connect(&m_handshakeTimer, &QTimer::timeout, this, [this] {
        // A timeout already queued when the handshake ended must not fail the connection that came
        // of it.
        if (m_state != State::Connecting)
            return;
        m_lastError = QStringLiteral("connection timed out");
        handshakeFailed();
    });
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, [this] {
        Log::line(QStringLiteral("speech connection: no end of the turn after the stop, closing"));
        finish();
    });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &SpeechConnection::retry);
    connect(&m_pingTimer, &QTimer::timeout, this, &SpeechConnection::onPingTimer);
}

SpeechConnection::~SpeechConnection()
{
    // The wake-up is cleared first because it captures this and runs on the capturing thread.
    watchStream(false);
    dropSocket();
}

void SpeechConnection::watchStream(bool on)
{
    if (!m_stream)
        return;
    if (!on) {
        m_stream->setWakeUp({}, 1);
        return;
    }
    // Runs on the capturing thread; the stream stops calling it before this
    // object goes (shutdown and the destructor clear it). Audio that arrives
    // in an empty stream wakes the pump, which takes all there is: each
    // frame leaves as soon as it was captured, and frames that come while
    // the thread is busy go out together, with no further wake-up.
    m_stream->setWakeUp([this] { QMetaObject::invokeMethod(this, &SpeechConnection::pump, Qt::QueuedConnection); }, 1);
}

void SpeechConnection::start()
{
    // Only an idle or ended connection starts; during a recognition the call changes nothing. What
    // follows clears the leftovers of an earlier run, so positions count from the new session's
    // first byte.
    if (m_state == State::Connecting || m_state == State::Connected || m_state == State::Dropped)
        return;
    m_attempts = 0;
    m_everConnected = false;
    m_endSent = false;
    m_stopping = false;
    m_stopReported = false;
    m_connectionBytes = 0;
    m_replay.clear();
    m_replayHead = 0;
    m_replayStart = 0;
    m_turnStart = 0;
    // Below any real end, so that even a first result ending at tick 0 is not taken for a repeat.
    m_lastFinalEnd = -1;
    m_state = State::Connecting;
    // Audio arriving before the handshake is done stays in the stream: pump returns while
    // connecting, and onConnected calls it again.
    watchStream(true);
    openSocket();
}

// With 10000 bytes kept, dropping 4000 only moves the head, as 6000 are still live. Dropping 2000
// more puts the head at 6000 against 4000 live bytes, and the dead part is removed.
void SpeechConnection::dropReplay(qsizetype bytes)
{
    // The kept audio is cut from the front lazily: the bytes move only when
    // the dead part is as long as the live one, not at every message.
    m_replayHead += bytes;
    // Moves with the head, so it remains the session position of the first live byte whether or
    // not the buffer is compacted.
    m_replayStart += bytes;
    if (m_replayHead >= m_replay.size()) {
        m_replay.clear();
        m_replayHead = 0;
    } else if (m_replayHead >= replaySize()) {
        m_replay.remove(0, m_replayHead);
        m_replayHead = 0;
    }
}

// Counts both the audio taken from the stream that no final result has covered and the audio still
// in the stream.
bool SpeechConnection::awaitingAnswer() const
{
    return replaySize() > 0 || (m_stream && m_stream->available() > 0);
}

void SpeechConnection::stop()
{
    // A second stop is ignored, so it cannot extend the wait that the first one started.
    if (m_state == State::Idle || m_state == State::Ended || m_stopping)
        return;
    m_stopping = true;
    if (!awaitingAnswer()) {
        finish();
        return;
    }
    // This one deadline covers everything that follows, including a reconnection and the audio
    // sent again on it.
    m_stopTimer.start(timing().stopWaitMs);
    switch (m_state) {
    // With m_stopping set, pump sends what the stream still holds and then the end of the audio.
    case State::Connected:
        pump();
        break;
    case State::Dropped:
        // What waits for an answer goes out on a new connection now.
        m_retryTimer.stop();
        reconnect();
        break;
    default:
        break; // the connection being opened sends it all
    }
}

void SpeechConnection::shutdown()
{
    // Set before the teardown, so a pump or timer call that is already queued finds the connection
    // ended and does nothing.
    m_state = State::Ended;
    m_handshakeTimer.stop();
    m_stopTimer.stop();
    m_retryTimer.stop();
    m_pingTimer.stop();
    watchStream(false);
    dropSocket();
}

// Each call counts as an attempt and gets its own connection id, which also serves as the session
// id in events. The attempt is counted before the outcome is known, so failed handshakes use up
// the limit too.
void SpeechConnection::openSocket()
{
    dropSocket();
    ++m_attempts;
    m_connectionId = SpeechMessage::newId();
    m_lastError.clear();
    m_socketError = false;
    m_telemetry.connectionStarted(m_connectionId);
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    WebSocketLimits::apply(socket);
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, &SpeechConnection::onConnected);
    connect(socket, &QWebSocket::disconnected, this, &SpeechConnection::onDisconnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &SpeechConnection::onText);
    connect(socket, &QWebSocket::pong, this, [this] { m_pongDue = false; });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &SpeechConnection::onError);

    QNetworkRequest request(m_url);
    // Read anew for each socket, so a token set during the session is used by the next connection.
    const auto [name, value] = m_core->authHeader();
    if (!name.isEmpty())
        request.setRawHeader(name, value);
    request.setRawHeader("X-ConnectionId", m_connectionId.toLatin1());
    request.setRawHeader("connectionId", m_connectionId.toLatin1());
    m_handshakeTimer.start(timing().handshakeTimeoutMs);
    socket->open(request);
}

// Can be called with no socket and from the socket's own signals. m_socket is cleared and the
// signals are disconnected before the close, so closing cannot lead back into onDisconnected;
// deletion waits for the event loop because the socket may still be emitting.
void SpeechConnection::dropSocket()
{
    m_pingTimer.stop();
    if (!m_socket)
        return;
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    // Only an open connection can say goodbye with a close frame; one still being opened is cut
    // off.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close(QWebSocketProtocol::CloseCodeNormal);
    else
        socket->abort();
    socket->deleteLater();
}

// The order is part of the protocol: configuration, context, audio header, unanswered audio, and
// then what gathered in the stream meanwhile. The state must be Connected before pump is called,
// or pump would send nothing.
void SpeechConnection::onConnected()
{
    m_handshakeTimer.stop();
    if (m_state != State::Connecting)
        return;
    m_state = State::Connected;
    m_everConnected = true;
    m_telemetry.connectionEstablished();
    m_connectionBytes = 0;
    m_endSent = false;
    m_pongDue = false;
    m_pingTimer.start(timing().pingIntervalMs);
    // The turn's request id exists before the configuration goes out, and
    // the configuration and the first turn share it.
    m_requestId = SpeechMessage::newId();
    sendConfig();
    openTurn();
    pump();
}

// Keeps the error text for the report that follows. If this leads to handshakeFailed, the socket
// is dropped there, so a later disconnection is not handled a second time.
void SpeechConnection::onError(QAbstractSocket::SocketError)
{
    m_socketError = true;
    if (m_socket)
        m_lastError = m_socket->errorString();
    // A failed handshake may not be followed by a disconnection.
    if (m_state == State::Connecting && m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
        onDisconnected();
}

void SpeechConnection::onDisconnected()
{
    if (!m_socket)
        return;
    // Close code and reason are read now because the handlers below drop the socket.
    const int code = m_socket->closeCode();
    const QString reason = m_socket->closeReason();
    if (m_lastError.isEmpty())
        m_lastError = m_socket->errorString();
    m_handshakeTimer.stop();

    switch (m_state) {
    case State::Connecting:
        handshakeFailed();
        return;
    case State::Idle:
    case State::Ended:
    case State::Dropped:
        return;
    case State::Connected:
        break;
    }
    // A reason given by the service goes in front, otherwise the socket's error does, as in
    // "<reason> websocket error code: 1006".
    QString details = QStringLiteral("websocket error code: %1").arg(code);
    if (!reason.isEmpty())
        details = reason + QLatin1Char(' ') + details;
    else if (m_socketError && !m_lastError.isEmpty())
        details = m_lastError + QLatin1Char(' ') + details;
    dropped(code, details);
}

// Each tick first judges the previous ping and then sends the next. With the default interval the
// first ping leaves 10 s after connecting, and if neither a pong nor a readable text message has
// come by 20 s, the connection is dropped.
void SpeechConnection::onPingTimer()
{
    if (m_state != State::Connected || !m_socket) {
        m_pingTimer.stop();
        return;
    }
    if (m_pongDue) {
        // No close and no reset came: the route is gone.
        Log::line(QStringLiteral("speech connection: no answer to a ping"));
        dropped(QWebSocketProtocol::CloseCodeAbnormalDisconnection,
            QStringLiteral("no answer to a ping within %1 s websocket error code: %2")
                .arg(timing().pingIntervalMs / 1000.0)
                .arg(int(QWebSocketProtocol::CloseCodeAbnormalDisconnection)));
        return;
    }
    m_pongDue = true;
    m_socket->ping();
}

// A first handshake that fails cancels at once, since wrong credentials or a wrong address would
// fail again. After an earlier success the failure is treated as passing and retried until
// maxConnections is reached.
void SpeechConnection::handshakeFailed()
{
    dropSocket();
    // A new connection of a recognition that was connected before is tried
    // again like any dropped one.
    if (m_everConnected && m_attempts < maxConnections) {
        Log::line(QStringLiteral("speech connection failed again: ") + m_lastError);
        m_state = State::Dropped;
        m_retryTimer.start(timing().firstRetryMs << qBound(0, m_attempts - 1, 4));
        return;
    }
    cancel(m_lastError == QLatin1String("connection timed out") ? CancellationErrorCode::ConnectionFailure
                                                                : codeForHandshake(m_lastError),
        QStringLiteral("connection failed: ") + m_lastError);
}

// The checks go from the firmest ending to the softest: a final close code, then nothing left to
// answer, then too many attempts. Only when none applies is a new connection scheduled.
void SpeechConnection::dropped(int code, const QString& details)
{
    dropSocket();
    if (closeIsFinal(code)) {
        cancel(code == 1007 ? CancellationErrorCode::BadRequestParameters : CancellationErrorCode::ConnectionFailure,
            QStringLiteral("connection lost: ") + details);
        return;
    }
    if (m_endSent && !awaitingAnswer()) {
        // Everything sent was answered: nothing to send again.
        finish();
        return;
    }
    if (m_attempts >= maxConnections) {
        Log::line(
            QStringLiteral("speech connection: %1 connections in a row without a result, giving up").arg(m_attempts));
        cancel(CancellationErrorCode::ConnectionFailure, QStringLiteral("connection lost: ") + details);
        return;
    }
    // Attempts 1, 2, 3 and 4 wait 250, 500, 1000 and 2000 ms by default. m_attempts is 0 right
    // after a final result; the lower bound keeps the shift from going negative, and the pause is
    // 250 ms.
    const int pause = timing().firstRetryMs << qBound(0, m_attempts - 1, 4);
    Log::line(QStringLiteral("speech connection lost (%1), connecting again in %2 ms").arg(details).arg(pause));
    m_state = State::Dropped;
    m_retryTimer.start(pause);
}

// A closed stream reconnects even with no audio left, because no further audio would come to wake
// pump.
void SpeechConnection::retry()
{
    if (m_state != State::Dropped)
        return;
    // With nothing to send, the next audio opens the connection (pump).
    if (m_stopping || awaitingAnswer() || (m_stream && m_stream->isClosed()))
        reconnect();
}

// Unlike start, this keeps the attempt count, the unanswered audio and the session positions. The
// end of the audio has to be sent again, as the new connection has not seen it.
void SpeechConnection::reconnect()
{
    m_state = State::Connecting;
    m_endSent = false;
    openSocket();
}

// Stamps the current m_requestId, so a new turn's id must be set before its first message.
void SpeechConnection::sendText(const QString& path, const QByteArray& body)
{
    if (!m_socket)
        return;
    const SpeechMessage::Headers headers { { QStringLiteral("X-RequestId"), m_requestId },
        { QStringLiteral("X-Timestamp"), SpeechMessage::timestamp() },
        { QStringLiteral("Content-Type"), QStringLiteral("application/json") } };
    m_socket->sendTextMessage(SpeechMessage::textFrame(path, headers, body));
}

void SpeechConnection::sendConfig()
{
    sendText(QStringLiteral("speech.config"), configBody());
}

void SpeechConnection::openTurn()
{
    // The v1 paths take the language and the targets in the query; the
    // context adds nothing to them.
    sendText(QStringLiteral("speech.context"), QByteArrayLiteral("{}"));
    if (!m_socket)
        return;
    const SpeechMessage::Headers headers { { QStringLiteral("X-RequestId"), m_requestId },
        { QStringLiteral("X-Timestamp"), SpeechMessage::timestamp() },
        { QStringLiteral("Content-Type"), QStringLiteral("audio/x-wav") } };
    m_socket->sendBinaryMessage(SpeechMessage::binaryFrame(QStringLiteral("audio"), headers,
        SpeechMessage::wavHeader(
            PushAudioInputStream::sampleRate, PushAudioInputStream::bitsPerSample, PushAudioInputStream::channels)));
    // The turn starts with the audio no final result has covered yet; the
    // service counts the turn's offsets from there.
    m_turnStart = m_replayStart;
    // The live part goes out in chunks: 15000 bytes leave as 6400, 6400 and 2200. The bytes stay
    // in m_replay until a final result covers them.
    for (qsizetype at = m_replayHead; at < m_replay.size(); at += audioChunkBytes)
        sendAudio(m_replay.mid(at, qMin<qsizetype>(audioChunkBytes, m_replay.size() - at)));
}

void SpeechConnection::pump()
{
    // While the pause runs, new audio waits in the stream. Once the timer has fired without
    // reconnecting, the first audio to arrive opens the connection here.
    if (m_state == State::Dropped) {
        if (!m_retryTimer.isActive())
            reconnect();
        return;
    }
    if (!m_socket || m_state != State::Connected || m_endSent || !m_stream)
        return;
    // Read before the audio is taken, so a stream that closes during this pass is not ended by it.
    const bool closed = m_stream->isClosed();
    const qsizetype n = m_stream->available();
    if (n > 0) {
        const QByteArray pcm = m_stream->take(n);
        // Kept before it is sent, so a connection lost at any later moment can send it again.
        m_replay += pcm;
        if (replaySize() > maxReplayBytes) {
            // Beyond the limit the oldest audio is given up and can no longer be sent again. The
            // count is rounded up to whole 16-bit samples, so 3 bytes too many drop 4; an odd cut
            // would garble all the audio after it.
            qsizetype drop = replaySize() - maxReplayBytes;
            drop += drop % 2;
            dropReplay(drop);
        }
        for (qsizetype at = 0; at < pcm.size(); at += audioChunkBytes)
            sendAudio(pcm.mid(at, audioChunkBytes));
    }
    // Audio written after a stop is not sent.
    if (m_stopping || (closed && m_stream->available() == 0)) {
        // The empty message marks the end of the audio. m_endSent then keeps later calls from
        // sending more and tells handleTurnEnd that the next turn.end is the last.
        sendAudio(QByteArray());
        m_endSent = true;
    }
    // Written now rather than on the next turn of the event loop: one
    // wake-up of the thread per arrival of audio.
    if (n > 0 || m_endSent)
        m_socket->flush();
}

void SpeechConnection::sendAudio(const QByteArray& pcm)
{
    if (!m_socket)
        return;
    const SpeechMessage::Headers headers { { QStringLiteral("X-RequestId"), m_requestId },
        { QStringLiteral("X-Timestamp"), SpeechMessage::timestamp() } };
    m_socket->sendBinaryMessage(SpeechMessage::binaryFrame(QStringLiteral("audio"), headers, pcm));
    m_connectionBytes += pcm.size();
    // The end marker is not reported as audio.
    if (!pcm.isEmpty())
        m_telemetry.audioSent(m_connectionBytes);
}

void SpeechConnection::onText(const QString& text)
{
    const std::optional<SpeechMessage> message = SpeechMessage::parseText(text);
    if (!message)
        return;
    m_pongDue = false; // the connection is alive
    // Recorded before the message is handled, because turn.end makes handleTurnEnd take the turn's
    // telemetry.
    m_telemetry.messageReceived(message->path);
    handleMessage(*message);
}

// Offsets are left as the service counts them, from the start of the turn; handleMessage shifts
// them. A final speech phrase prefers DisplayText, while hypotheses and translations prefer Text,
// each falling back to the other when its field is absent.
RecognitionResult SpeechConnection::readResult(const SpeechMessage& message, bool final)
{
    const QJsonObject body = QJsonDocument::fromJson(message.body).object();
    RecognitionResult result;
    result.resultId = message.header(QStringLiteral("X-RequestId"));
    // Times outside the 64-bit range read as 0.
    result.offset = truncatedInt64(body.value("Offset")).value_or(0);
    result.duration = truncatedInt64(body.value("Duration")).value_or(0);
    const bool translation = message.path.startsWith(QLatin1String("translation."));
    const QString text = body.value("Text").toString();
    const QString display = body.value("DisplayText").toString();
    if (final && !translation)
        result.text = body.contains("DisplayText") ? display : text;
    else
        result.text = body.contains("Text") ? text : display;
    bool translated = false;
    if (translation) {
        const QJsonObject block = body.value("Translation").toObject();
        translated = block.value("TranslationStatus").toString() == QLatin1String("Success");
        for (const QJsonValue& item : block.value("Translations").toArray()) {
            const QJsonObject t = item.toObject();
            const QString value = t.value("Text").toString();
            result.translations.append(
                { t.value("Language").toString(), value.isEmpty() ? t.value("DisplayText").toString() : value });
        }
        // A failed translation does not discard the speech: a recognised phrase becomes
        // RecognizedSpeech, keeps its text and carries the failure reason.
        if (final && !translated)
            result.translationFailure = block.value("FailureReason").toString();
    }
    if (final) {
        if (PhraseStatus::read(body.value("RecognitionStatus").toString()).outcome == PhraseStatus::Outcome::Recognized)
            result.reason = translated ? ResultReason::TranslatedSpeech : ResultReason::RecognizedSpeech;
        else
            result.reason = ResultReason::NoMatch;
        // Offset and duration survive, so handleMessage can still release the audio that gave no
        // match.
        if (result.reason == ResultReason::NoMatch) {
            result.text.clear();
            result.translations.clear();
        }
    } else {
        result.reason = translation ? ResultReason::TranslatingSpeech : ResultReason::RecognizingSpeech;
    }
    return result;
}

// Messages of the other kind are passed over: a translation connection ignores speech.phrase, and
// a recognition connection ignores translation.phrase.
void SpeechConnection::handleMessage(const SpeechMessage& message)
{
    const QString path = message.path.toLower();
    const bool translationKind = m_kind == Kind::Translation;
    if (path == QLatin1String("turn.end")) {
        handleTurnEnd();
        return;
    }
    const bool hypothesis
        = path == (translationKind ? QLatin1String("translation.hypothesis") : QLatin1String("speech.hypothesis"));
    const bool phrase
        = path == (translationKind ? QLatin1String("translation.phrase") : QLatin1String("speech.phrase"));
    if (!hypothesis && !phrase)
        return; // turn.start, speech.startDetected, speech.endDetected, synthesis audio ...

    if (phrase) {
        const QJsonObject body = QJsonDocument::fromJson(message.body).object();
        // The status is judged before a result is built, so an ignored phrase neither releases
        // audio nor resets the attempt count.
        const PhraseStatus status = PhraseStatus::read(body.value("RecognitionStatus").toString());
        if (status.outcome == PhraseStatus::Outcome::Ignored)
            return;
        if (status.outcome == PhraseStatus::Outcome::Canceled) {
            // The recognition ends here; the connection with it.
            cancel(status.errorCode, status.errorDetails);
            return;
        }
    }
    RecognitionEventArgs args;
    args.sessionId = m_connectionId;
    args.result = readResult(message, phrase);
    // The service counts from the start of the turn's audio, which began
    // later in the session's audio when the turn is not its first.
    const qint64 base = qint64(double(m_turnStart) * ticksPerByte);
    // Computed before the base is added, so telemetry gets the position within the turn: an end at
    // 10000000 ticks is byte 32000.
    m_telemetry.resultReceived(phrase, qint64(double(args.result.offset + args.result.duration) / ticksPerByte));
    // For a turn that began 64000 bytes into the session the base is 20000000 ticks, so a turn
    // offset of 5000000 becomes 25000000, or 2.5 s.
    args.result.offset += base;
    if (!phrase) {
        m_core->deliverRecognizing(args);
        return;
    }
    // With the last final end at 30000000, a phrase from 20000000 to 30000000 is skipped, while
    // one from 25000000 to 35000000 is delivered because it ends later. An empty result lying
    // exactly at the last end also passes.
    const qint64 end = args.result.offset + args.result.duration;
    // A result that lies in audio already answered was given before.
    if (end <= m_lastFinalEnd && args.result.offset < m_lastFinalEnd) {
        Log::line(QStringLiteral("speech connection: a result given before came again, not repeated"));
        return;
    }
    // The bookkeeping is done before the handlers run, so a stop made from one of them would count
    // only audio still unanswered.
    m_lastFinalEnd = end;
    acknowledge(end);
    m_core->deliverRecognized(args);
}

void SpeechConnection::acknowledge(qint64 endTicks)
{
    // Audio up to the end of a final result is never sent again.
    qint64 bytes = qint64(double(endTicks) / ticksPerByte);
    // Rounded down to a whole sample: 10000500 ticks are 32001 bytes, cut to 32000. With
    // m_replayStart at 12000, that releases 20000 bytes.
    bytes -= bytes % 2;
    // Never more than is kept, and nothing when the end lies before audio already released.
    const qint64 drop = qMin<qint64>(bytes - m_replayStart, replaySize());
    if (drop > 0)
        dropReplay(drop);
    // Any new final result, even one without a match, shows progress and restores the full number
    // of attempts.
    m_attempts = 0;
}

void SpeechConnection::handleTurnEnd()
{
    // Sent before a new request id is made, so the report carries the id of the turn it describes.
    sendText(QStringLiteral("telemetry"), m_telemetry.takeTurn());
    if (!m_endSent) {
        // The service closed a turn on its own: the next one gets its own id
        // and starts with what was not answered yet.
        m_requestId = SpeechMessage::newId();
        openTurn();
        pump();
        return;
    }
    // An ending asked for by stop reports only the end of the session; a stream that ran out also
    // reports EndOfStream first.
    if (m_stopping) {
        finish();
        return;
    }
    const QString sessionId = m_connectionId;
    shutdown();
    CanceledEventArgs args;
    args.sessionId = sessionId;
    args.reason = CancellationReason::EndOfStream;
    m_core->deliverCanceled(args);
    finish();
}

// The connection is closed before the handlers hear of the error, and the canceled event comes
// before sessionStopped, which finish delivers.
void SpeechConnection::cancel(CancellationErrorCode code, const QString& details)
{
    const QString sessionId = m_connectionId;
    shutdown();
    Log::line(QStringLiteral("speech connection canceled: ") + details);
    CanceledEventArgs args;
    args.sessionId = sessionId;
    args.reason = CancellationReason::Error;
    args.errorCode = code;
    args.errorDetails = details;
    m_core->deliverCanceled(args);
    finish();
}

void SpeechConnection::finish()
{
    shutdown();
    if (m_stopReported)
        return;
    // Set before delivery, so a finish reached from within a handler does not report the end
    // twice. start clears it for the next run.
    m_stopReported = true;
    m_core->deliverSessionStopped(SessionEventArgs { m_connectionId });
}

}
