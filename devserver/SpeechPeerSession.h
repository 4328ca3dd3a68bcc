#pragma once

#include "UtteranceCutter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWebSocket;

// One connection of the development cloud speech peer. It speaks the speech
// service's websocket protocol: it reads "speech.config" and the "audio"
// messages (a two-byte big-endian header length, headers, then PCM with a
// RIFF/WAVE header on a turn's first chunk; an empty body ends the audio),
// cuts the audio into utterances by energy and answers each with interim
// results while it lasts and one final result when it ends. A translation
// connection answers translation.* messages whose translation is the same
// text marked with the target language.
class SpeechPeerSession : public QObject {
    Q_OBJECT
public:
    SpeechPeerSession(QWebSocket* socket, bool translation, const QStringList& targets, QObject* parent = nullptr);

private:
    void onBinary(const QByteArray& frame);
    void onText(const QString& frame);
    void handle(const QList<UtteranceCutter::Event>& events);
    void send(const QString& path, const QJsonObject& body);
    void endTurn();

    QPointer<QWebSocket> m_socket;
    bool m_translation;
    QStringList m_targets;
    UtteranceCutter m_cutter;
    QString m_requestId;
    bool m_turnOpen = false;
    qint64 m_audioBytes = 0;
};
