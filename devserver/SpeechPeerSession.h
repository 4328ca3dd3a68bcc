#pragma once

#include "UtteranceCutter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpSocket;
class QWebSocket;

// One connection of the development cloud speech peer. It speaks the speech
// service's websocket protocol and holds its clients to it as the service
// does: every "speech.config" and "audio" message must carry an X-RequestId
// (else the connection is closed with 1007). It reads "speech.config",
// "speech.context", "telemetry" and the "audio" messages (a two-byte
// big-endian header length, headers, then PCM; a RIFF/WAVE header may open
// a turn's audio; an empty body ends the audio), cuts the audio into
// utterances by energy and answers each with speech.startDetected, interim
// results while it lasts, speech.endDetected and one final result when it
// ends. A translation connection answers translation.* messages whose
// translation is the same text marked with the target language. After each
// turn.end it notes whether the client's telemetry followed. Each turn's
// offsets count from the start of that turn's audio. Armed faults
// (SpeechFaults) drop the connection, answer a phrase with an error, end the
// turn early, go silent, hold answers back or close a new connection.
class SpeechPeerSession : public QObject {
    Q_OBJECT
public:
    // handshakeHeaders: the names of the opening request's headers, for the log.
    SpeechPeerSession(QWebSocket* socket, bool translation, const QStringList& targets, const QString& path,
        const QStringList& handshakeHeaders, QObject* parent = nullptr);

private:
    struct Message {
        QString path;
        QList<QPair<QString, QString>> headers;
        QByteArray body;
        QString header(const QString& name) const;
    };
    void onBinary(const QByteArray& frame);
    void onText(const QString& frame);
    void handle(const QList<UtteranceCutter::Event>& events);
    void send(const QString& path, const QJsonObject& body);
    void endTurn();
    void refuse(const QString& reason);
    void logMessage(const Message& message, bool binary);
    void noteTelemetry(bool followed);
    bool faultFor(const UtteranceCutter::Event& event);
    void stall();
    void release();

    QPointer<QWebSocket> m_socket;
    int m_session;
    bool m_translation;
    QStringList m_targets;
    UtteranceCutter m_cutter;
    QString m_endedRequestId; // a turn this peer ended: its late audio is ignored
    bool m_stalled = false;
    QPointer<QTcpSocket> m_transport; // stalled: its signals are blocked
    bool m_closeAtAudio = false; // accept-close
    bool m_closed = false;
    bool m_holding = false;
    QStringList m_held; // answers held back (late-final)
    QString m_requestId;
    QHash<QString, int> m_requestIds; // by order of first use
    bool m_turnOpen = false;
    bool m_awaitingTelemetry = false;
    int m_startedUtterance = 0;
    qint64 m_audioBytes = 0;
};
