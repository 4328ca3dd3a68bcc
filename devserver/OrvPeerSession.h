#pragma once

#include "UtteranceCutter.h"

#include <QObject>
#include <QPointer>

class QWebSocket;

// One connection of the development stand-in for the operator's streaming
// recogniser: 640-byte PCM frames in, {"text", "type"} out (type 1 while an
// utterance lasts, 2 for its final text).
class OrvPeerSession : public QObject {
    Q_OBJECT
public:
    OrvPeerSession(QWebSocket* socket, const QString& language, QObject* parent = nullptr);

private:
    void onBinary(const QByteArray& frame);

    QPointer<QWebSocket> m_socket;
    QString m_language;
    UtteranceCutter m_cutter;
    qint64 m_frames = 0;
};
