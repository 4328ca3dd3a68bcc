#pragma once

#include "speech/spx/PushAudioInputStream.h"
#include "speech/spx/RecognizerCore.h"
#include "speech/spx/SpeechMessage.h"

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
//  - "speech.config" describes the client; then the pushed audio goes out in
//    "audio" messages, the first of each turn opening with a RIFF/WAVE
//    header, and an empty "audio" message ends the stream;
//  - the service's hypothesis and phrase messages become recognizing and
//    recognized events; a refused handshake, a lost connection or an error
//    becomes one canceled event, after which the connection stays ended;
//  - when the service closes the connection normally (it limits how long one
//    lasts) the connection is opened again with the latest token.
class SpeechConnection : public QObject {
    Q_OBJECT
public:
    enum class Kind { Recognition, Translation };
    enum class State { Idle, Connecting, Connected, Stopping, Ended };

    static constexpr int handshakeTimeoutMs = 10000;
    static constexpr int pumpIntervalMs = 10;
    static constexpr int maxChunkBytes = 8192;
    static constexpr int stopGraceMs = 3000;
    static constexpr int maxReconnects = 3;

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
    void sendConfig();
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
    bool m_turnOpen = false;
    bool m_endSent = false;
    int m_reconnects = 0;
};

}
