#pragma once

#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/RecognizerCore.h"
#include "speech/spx/SpeechMessage.h"
#include "speech/spx/TurnTelemetry.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

class QWebSocket;

namespace spx {

// One recogniser's conversation with the cloud speech service over its
// websocket protocol, living on the speech thread:
//  - the handshake carries the authentication header and an X-ConnectionId;
//  - every message the client sends carries the request id of its turn (a
//    new id for each turn and each connection) and a timestamp;
//  - a connection opens with "speech.config" (the client), then each turn
//    with "speech.context" and an "audio" message holding only the RIFF/WAVE
//    header (the one audio message with a Content-Type); the pushed audio
//    follows in "audio" messages, and an empty one ends the stream;
//  - after each "turn.end" a "telemetry" message reports the turn;
//  - the service's hypothesis and phrase messages become recognizing and
//    recognized events, their offsets counted from the start of the session's
//    audio; a phrase with an error status (TooManyRequests, BadRequest,
//    Forbidden, Error) ends the recognition with a canceled event;
//  - a connection that drops or that the service closes is opened again on
//    the next audio, with the latest token, up to maxReconnects times in a row
//    without a message from the service; close codes 1002, 1003, 1007 and
//    4000 end the recognition at once. A refused first handshake, or an end,
//    becomes one canceled event, after which the connection stays ended.
class SpeechConnection : public QObject {
    Q_OBJECT
public:
    enum class Kind { Recognition, Translation };
    // Dropped: the connection went away; the next audio opens a new one.
    enum class State { Idle, Connecting, Connected, Dropped, Stopping, Ended };

    static constexpr int handshakeTimeoutMs = 10000;
    static constexpr int pumpIntervalMs = 10;
    static constexpr int maxChunkBytes = 8192;
    static constexpr int stopGraceMs = 3000;
    static constexpr int maxReconnects = 4;
    // 100-nanosecond ticks per byte of 16 kHz, 16-bit, mono PCM.
    static constexpr double ticksPerByte = 312.5;

    SpeechConnection(
        std::shared_ptr<RecognizerCore> core, Kind kind, const QUrl& url, std::shared_ptr<PushAudioInputStream> stream);
    ~SpeechConnection() override;

    // Called on the speech thread.
    void start();
    // Sends what is buffered and the end of the audio, then waits a moment
    // for the last results before it closes.
    void stop();
    // Closes at once, reporting nothing.
    void shutdown();

    State state() const { return m_state; }

    // The result a hypothesis (final false) or phrase (final true) message
    // carries; translation messages carry the translations too.
    static RecognitionResult readResult(const SpeechMessage& message, bool final);

private:
    void openSocket();
    void dropSocket();
    void onConnected();
    void onDisconnected();
    void onText(const QString& text);
    void onError(QAbstractSocket::SocketError error);
    void pump();
    void sendAudio(const QByteArray& pcm);
    void sendText(const QString& path, const QByteArray& body);
    void sendConfig();
    void openTurn();
    void reconnect();
    void handshakeFailed();
    void dropped(int code, const QString& details);
    void handleMessage(const SpeechMessage& message);
    void handleTurnEnd();
    void cancel(CancellationErrorCode code, const QString& details);
    void finish();

    std::shared_ptr<RecognizerCore> m_core;
    Kind m_kind;
    QUrl m_url;
    std::shared_ptr<PushAudioInputStream> m_stream;
    QPointer<QWebSocket> m_socket;
    QTimer m_pump;
    QTimer m_handshakeTimer;
    QTimer m_stopTimer;
    State m_state = State::Idle;
    QString m_connectionId;
    QString m_requestId;
    QString m_lastError;
    bool m_socketError = false;
    bool m_endSent = false;
    bool m_reconnecting = false;
    int m_reconnects = 0;
    qint64 m_connectionBytes = 0; // PCM sent on this connection
    qint64 m_sessionBytes = 0; // PCM sent on earlier connections
    TurnTelemetry m_telemetry;
};

}
