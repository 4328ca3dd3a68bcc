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
        return QJsonDocument(QJsonObject { { "context", context } }).toJson(QJsonDocument::Compact);
    }

    // Close codes after which a new connection would be refused the same way.
    bool closeIsFinal(int code)
    {
        return code == 1002 || code == 1003 || code == 1007 || code == 4000;
    }
}

SpeechConnection::SpeechConnection(
    std::shared_ptr<RecognizerCore> core, Kind kind, const QUrl& url, std::shared_ptr<PushAudioInputStream> stream)
    : m_core(std::move(core))
    , m_kind(kind)
    , m_url(url)
    , m_stream(std::move(stream))
    , m_pump(this)
    , m_handshakeTimer(this)
    , m_stopTimer(this)
{
    m_pump.setInterval(pumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &SpeechConnection::pump);
    m_handshakeTimer.setSingleShot(true);
    m_handshakeTimer.setInterval(handshakeTimeoutMs);
    connect(&m_handshakeTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Connecting)
            return;
        m_lastError = QStringLiteral("connection timed out");
        handshakeFailed();
    });
    m_stopTimer.setSingleShot(true);
    m_stopTimer.setInterval(stopGraceMs);
    connect(&m_stopTimer, &QTimer::timeout, this, &SpeechConnection::finish);
}

SpeechConnection::~SpeechConnection()
{
    dropSocket();
}

void SpeechConnection::start()
{
    if (m_state == State::Connecting || m_state == State::Connected || m_state == State::Dropped)
        return;
    m_reconnects = 0;
    m_reconnecting = false;
    m_endSent = false;
    m_connectionBytes = 0;
    m_sessionBytes = 0;
    m_state = State::Connecting;
    openSocket();
}

void SpeechConnection::stop()
{
    switch (m_state) {
    case State::Idle:
    case State::Ended:
    case State::Stopping:
        return;
    case State::Connecting:
    case State::Dropped:
        finish();
        return;
    case State::Connected:
        break;
    }
    m_state = State::Stopping;
    pump();
    if (!m_endSent) {
        sendAudio(QByteArray());
        m_endSent = true;
    }
    m_stopTimer.start();
}

void SpeechConnection::shutdown()
{
    m_state = State::Ended;
    m_pump.stop();
    m_handshakeTimer.stop();
    m_stopTimer.stop();
    dropSocket();
}

void SpeechConnection::openSocket()
{
    dropSocket();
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
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &SpeechConnection::onError);

    QNetworkRequest request(m_url);
    const auto [name, value] = m_core->authHeader();
    if (!name.isEmpty())
        request.setRawHeader(name, value);
    request.setRawHeader("X-ConnectionId", m_connectionId.toLatin1());
    request.setRawHeader("connectionId", m_connectionId.toLatin1());
    m_handshakeTimer.start();
    socket->open(request);
}

void SpeechConnection::dropSocket()
{
    if (!m_socket)
        return;
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->close(QWebSocketProtocol::CloseCodeNormal);
    else
        socket->abort();
    socket->deleteLater();
}

void SpeechConnection::onConnected()
{
    m_handshakeTimer.stop();
    if (m_state != State::Connecting)
        return;
    m_state = State::Connected;
    m_telemetry.connectionEstablished();
    m_sessionBytes += m_connectionBytes;
    m_connectionBytes = 0;
    // The turn's request id exists before the configuration goes out, and
    // the configuration and the first turn share it.
    m_requestId = SpeechMessage::newId();
    sendConfig();
    openTurn();
    m_pump.start();
    pump();
}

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
    const int code = m_socket->closeCode();
    const QString reason = m_socket->closeReason();
    if (m_lastError.isEmpty())
        m_lastError = m_socket->errorString();
    m_handshakeTimer.stop();

    switch (m_state) {
    case State::Connecting:
        handshakeFailed();
        return;
    case State::Stopping:
        finish();
        return;
    case State::Idle:
    case State::Ended:
    case State::Dropped:
        return;
    case State::Connected:
        break;
    }
    QString details = QStringLiteral("websocket error code: %1").arg(code);
    if (!reason.isEmpty())
        details = reason + QLatin1Char(' ') + details;
    else if (m_socketError && !m_lastError.isEmpty())
        details = m_lastError + QLatin1Char(' ') + details;
    const bool normal = !m_socketError
        && (code == QWebSocketProtocol::CloseCodeNormal || code == QWebSocketProtocol::CloseCodeGoingAway);
    if (normal && m_endSent) {
        finish();
        return;
    }
    dropped(code, details);
}

void SpeechConnection::handshakeFailed()
{
    dropSocket();
    // A new connection after a drop is tried again on the next audio.
    if (m_reconnecting && m_reconnects < maxReconnects) {
        m_state = State::Dropped;
        m_pump.start();
        Log::line(QStringLiteral("speech connection failed again: ") + m_lastError);
        return;
    }
    cancel(m_lastError == QLatin1String("connection timed out") ? CancellationErrorCode::ConnectionFailure
                                                                : codeForHandshake(m_lastError),
        QStringLiteral("connection failed: ") + m_lastError);
}

void SpeechConnection::dropped(int code, const QString& details)
{
    dropSocket();
    if (closeIsFinal(code)) {
        cancel(code == 1007 ? CancellationErrorCode::BadRequestParameters : CancellationErrorCode::ConnectionFailure,
            QStringLiteral("connection lost: ") + details);
        return;
    }
    if (m_endSent || m_reconnects >= maxReconnects) {
        cancel(CancellationErrorCode::ConnectionFailure, QStringLiteral("connection lost: ") + details);
        return;
    }
    Log::line(QStringLiteral("speech connection lost (%1), connecting again on the next audio").arg(details));
    m_state = State::Dropped;
    m_pump.start();
}

void SpeechConnection::reconnect()
{
    ++m_reconnects;
    m_reconnecting = true;
    m_state = State::Connecting;
    m_pump.stop();
    openSocket();
}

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
}

void SpeechConnection::pump()
{
    if (m_state == State::Dropped) {
        if (m_stream && (m_stream->available() > 0 || m_stream->isClosed()))
            reconnect();
        return;
    }
    if (!m_socket || (m_state != State::Connected && m_state != State::Stopping) || m_endSent)
        return;
    while (m_stream && m_stream->available() > 0) {
        const QByteArray chunk = m_stream->take(maxChunkBytes);
        sendAudio(chunk);
    }
    if (m_stream && m_stream->isClosed() && !m_endSent) {
        sendAudio(QByteArray());
        m_endSent = true;
    }
}

void SpeechConnection::sendAudio(const QByteArray& pcm)
{
    if (!m_socket)
        return;
    const SpeechMessage::Headers headers { { QStringLiteral("X-RequestId"), m_requestId },
        { QStringLiteral("X-Timestamp"), SpeechMessage::timestamp() } };
    m_socket->sendBinaryMessage(SpeechMessage::binaryFrame(QStringLiteral("audio"), headers, pcm));
    m_connectionBytes += pcm.size();
    if (!pcm.isEmpty())
        m_telemetry.audioSent(m_connectionBytes);
}

void SpeechConnection::onText(const QString& text)
{
    const std::optional<SpeechMessage> message = SpeechMessage::parseText(text);
    if (!message)
        return;
    m_reconnects = 0;
    m_telemetry.messageReceived(message->path);
    handleMessage(*message);
}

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
        if (final && !translated)
            result.translationFailure = block.value("FailureReason").toString();
    }
    if (final) {
        if (PhraseStatus::read(body.value("RecognitionStatus").toString()).outcome == PhraseStatus::Outcome::Recognized)
            result.reason = translated ? ResultReason::TranslatedSpeech : ResultReason::RecognizedSpeech;
        else
            result.reason = ResultReason::NoMatch;
        if (result.reason == ResultReason::NoMatch) {
            result.text.clear();
            result.translations.clear();
        }
    } else {
        result.reason = translation ? ResultReason::TranslatingSpeech : ResultReason::RecognizingSpeech;
    }
    return result;
}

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
    // The service counts from the start of the connection's audio; the
    // session's audio began earlier when this is not its first connection.
    const qint64 base = qint64(double(m_sessionBytes) * ticksPerByte);
    m_telemetry.resultReceived(phrase, qint64(double(args.result.offset + args.result.duration) / ticksPerByte));
    args.result.offset += base;
    if (phrase)
        m_core->deliverRecognized(args);
    else
        m_core->deliverRecognizing(args);
}

void SpeechConnection::handleTurnEnd()
{
    sendText(QStringLiteral("telemetry"), m_telemetry.takeTurn());
    if (!m_endSent) {
        // The service closed a turn on its own: the next one gets its own id.
        m_requestId = SpeechMessage::newId();
        openTurn();
        return;
    }
    if (m_state == State::Stopping) {
        finish();
        return;
    }
    m_state = State::Ended;
    m_pump.stop();
    CanceledEventArgs args;
    args.sessionId = m_connectionId;
    args.reason = CancellationReason::EndOfStream;
    m_core->deliverCanceled(args);
    dropSocket();
}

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
}

void SpeechConnection::finish()
{
    shutdown();
}

}
