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
//    follows in "audio" messages of audioChunkBytes, and an empty one ends
//    the stream;
//  - after each "turn.end" a "telemetry" message reports the turn;
//  - the service's hypothesis and phrase messages become recognizing and
//    recognized events, their offsets counted from the start of the session's
//    audio; a phrase with an error status (TooManyRequests, BadRequest,
//    Forbidden, Error) ends the recognition with a canceled event.
//
// Nothing is lost when a connection goes away. The audio sent since the end
// of the last final result is kept (at most maxReplayBytes) and sent again
// first on every new connection and in every turn the service opens anew,
// whose results are placed in time from there; a final result that ends no
// later than one already given is not given again. A connection that drops
// or that the service closes is opened again after a pause that grows with
// each attempt; after maxConnections connections in a row without a final
// result the recognition ends with a ConnectionFailure cancellation. Close
// codes 1002, 1003, 1007 and 4000 end it at once, as does a refused first
// handshake. While a connection is open it is pinged every pingIntervalMs;
// one that leaves a ping unanswered for pingIntervalMs is taken as dropped
// (a route that died without a close). A service that answers pings but
// sends no result is not dropped: silence is normal.
//
// The sender wakes when audioChunkBytes have arrived or the stream closes:
// no timer runs while nothing happens. At a stop the rest of the audio and
// its end go out and the connection waits for the turn's end, up to
// stopWaitMs; with no audio waiting for an answer it closes at once.
// sessionStopped is delivered once when the recognition has ended.
class SpeechConnection : public QObject {
    Q_OBJECT
public:
    enum class Kind { Recognition, Translation };
    // Dropped: the connection went away; a new one opens after a pause.
    enum class State { Idle, Connecting, Connected, Dropped, Ended };

    // Bounds that tests may shorten.
    struct Timing {
        int handshakeTimeoutMs = 10000;
        int pingIntervalMs = 10000;
        int stopWaitMs = 15000;
        int firstRetryMs = 250; // doubled after each further attempt
    };
    static Timing& timing();

    // At most 200 ms of audio per message (the service takes messages of up
    // to 8 KiB); captured audio goes out as it arrives, in smaller ones.
    static constexpr int audioChunkBytes = 6400;
    static constexpr int maxConnections = 5;
    static constexpr qsizetype maxReplayBytes = 60 * PushAudioInputStream::sampleRate * 2;
    // 100-nanosecond ticks per byte of 16 kHz, 16-bit, mono PCM.
    static constexpr double ticksPerByte = 312.5;

    SpeechConnection(
        std::shared_ptr<RecognizerCore> core, Kind kind, const QUrl& url, std::shared_ptr<PushAudioInputStream> stream);
    ~SpeechConnection() override;

    // Called on the speech thread.
    void start();
    // Sends what is buffered and the end of the audio, then waits for the
    // last results (up to stopWaitMs) before it closes.
    void stop();
    // Closes at once, reporting nothing.
    void shutdown();

    State state() const { return m_state; }
    bool stopping() const { return m_stopping; }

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
    void onPingTimer();
    void pump();
    void sendAudio(const QByteArray& pcm);
    void sendText(const QString& path, const QByteArray& body);
    void sendConfig();
    void openTurn();
    void retry();
    void reconnect();
    void handshakeFailed();
    void dropped(int code, const QString& details);
    void handleMessage(const SpeechMessage& message);
    void handleTurnEnd();
    void acknowledge(qint64 endTicks);
    bool awaitingAnswer() const;
    qsizetype replaySize() const { return m_replay.size() - m_replayHead; }
    void dropReplay(qsizetype bytes);
    void cancel(CancellationErrorCode code, const QString& details);
    void finish();
    void watchStream(bool on);

    std::shared_ptr<RecognizerCore> m_core;
    Kind m_kind;
    QUrl m_url;
    std::shared_ptr<PushAudioInputStream> m_stream;
    QPointer<QWebSocket> m_socket;
    QTimer m_handshakeTimer;
    QTimer m_stopTimer;
    QTimer m_retryTimer;
    QTimer m_pingTimer;
    State m_state = State::Idle;
    QString m_connectionId;
    QString m_requestId;
    QString m_lastError;
    bool m_socketError = false;
    bool m_endSent = false;
    bool m_stopping = false;
    bool m_pongDue = false;
    bool m_stopReported = false;
    bool m_everConnected = false;
    int m_attempts = 0; // connections since the last final result
    qint64 m_connectionBytes = 0; // PCM sent on this connection
    // The audio taken from the stream since the end of the last final
    // result (m_replay from m_replayHead on), which starts m_replayStart
    // bytes into the session's audio.
    QByteArray m_replay;
    qsizetype m_replayHead = 0;
    qint64 m_replayStart = 0;
    qint64 m_turnStart = 0; // where the current turn's audio starts
    qint64 m_lastFinalEnd = -1; // in ticks of the session's audio
    TurnTelemetry m_telemetry;
};

}
