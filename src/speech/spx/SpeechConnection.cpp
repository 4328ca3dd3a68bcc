#include "speech/spx/SpeechConnection.h"

#include "platform/core/Log.h"
#include "platform/core/NumberRange.h"
#include "speech/WebSocketLimits.h"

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
            return CancellationErrorCode::BadRequest;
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
        if (m_state == State::Connecting)
            cancel(CancellationErrorCode::ConnectionFailure, QStringLiteral("connection timed out"));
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
    if (m_state == State::Connecting || m_state == State::Connected)
        return;
    m_reconnects = 0;
    m_endSent = false;
    m_turnOpen = false;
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
    m_turnOpen = false;
    m_lastError.clear();
    m_socketError = false;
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
    sendConfig();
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
    m_pump.stop();

    switch (m_state) {
    case State::Connecting:
        cancel(codeForHandshake(m_lastError), QStringLiteral("connection failed: ") + m_lastError);
        return;
    case State::Stopping:
        finish();
        return;
    case State::Idle:
    case State::Ended:
        return;
    case State::Connected:
        break;
    }
    // A close frame from the service (no socket error): a normal end of the
    // connection. A dropped connection reports an error first.
    const bool normal = !m_socketError
        && (code == QWebSocketProtocol::CloseCodeNormal || code == QWebSocketProtocol::CloseCodeGoingAway);
    if (normal && m_endSent) {
        finish();
        return;
    }
    if (normal && m_reconnects < maxReconnects) {
        ++m_reconnects;
        Log::line(QStringLiteral("speech connection closed by the service (code %1), connecting again").arg(code));
        m_state = State::Connecting;
        openSocket();
        return;
    }
    QString details = QStringLiteral("connection lost: code %1").arg(code);
    if (!reason.isEmpty())
        details += QStringLiteral(", ") + reason;
    else if (!m_lastError.isEmpty())
        details += QStringLiteral(", ") + m_lastError;
    cancel(CancellationErrorCode::ConnectionFailure, details);
}

void SpeechConnection::sendConfig()
{
    const SpeechMessage::Headers headers { { QStringLiteral("X-Timestamp"), SpeechMessage::timestamp() },
        { QStringLiteral("Content-Type"), QStringLiteral("application/json") } };
    m_socket->sendTextMessage(SpeechMessage::textFrame(QStringLiteral("speech.config"), headers, configBody()));
}

void SpeechConnection::pump()
{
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
    QByteArray body;
    if (!m_turnOpen) {
        m_turnOpen = true;
        m_requestId = SpeechMessage::newId();
        if (!pcm.isEmpty())
            body = SpeechMessage::wavHeader(
                PushAudioInputStream::sampleRate, PushAudioInputStream::bitsPerSample, PushAudioInputStream::channels);
    }
    body += pcm;
    const SpeechMessage::Headers headers { { QStringLiteral("X-RequestId"), m_requestId },
        { QStringLiteral("X-Timestamp"), SpeechMessage::timestamp() },
        { QStringLiteral("Content-Type"), QStringLiteral("audio/x-wav") } };
    m_socket->sendBinaryMessage(SpeechMessage::binaryFrame(QStringLiteral("audio"), headers, body));
}

void SpeechConnection::onText(const QString& text)
{
    const std::optional<SpeechMessage> message = SpeechMessage::parseText(text);
    if (!message)
        return;
    m_reconnects = 0;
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
    if (final && !translation && body.contains("DisplayText"))
        result.text = body.value("DisplayText").toString();
    else
        result.text = body.value("Text").toString();
    if (translation) {
        const QJsonArray list = body.value("Translation").toObject().value("Translations").toArray();
        for (const QJsonValue& item : list) {
            const QJsonObject t = item.toObject();
            result.translations.append({ t.value("Language").toString(), t.value("Text").toString() });
        }
    }
    if (final) {
        const QString status = body.value("RecognitionStatus").toString();
        if (status == QLatin1String("Success"))
            result.reason = translation ? ResultReason::TranslatedSpeech : ResultReason::RecognizedSpeech;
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
        const QString status = body.value("RecognitionStatus").toString();
        if (status == QLatin1String("EndOfDictation"))
            return;
        if (status == QLatin1String("Error")) {
            CanceledEventArgs args;
            args.sessionId = m_connectionId;
            args.reason = CancellationReason::Error;
            args.errorCode = CancellationErrorCode::ServiceError;
            args.errorDetails = QStringLiteral("the service reported an error");
            m_core->deliverCanceled(args);
            return;
        }
    }
    RecognitionEventArgs args;
    args.sessionId = m_connectionId;
    args.result = readResult(message, phrase);
    if (phrase)
        m_core->deliverRecognized(args);
    else
        m_core->deliverRecognizing(args);
}

void SpeechConnection::handleTurnEnd()
{
    m_turnOpen = false;
    if (!m_endSent)
        return; // the service closed a turn on its own; the next audio opens a new one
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
