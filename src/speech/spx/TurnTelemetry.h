#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace spx {

// What a turn's "telemetry" message reports to the service after its
// "turn.end": the connection's set-up time (on the first turn of a
// connection), how long results took after their audio went out, and when
// each message of the turn arrived, by path.
class TurnTelemetry {
public:
    void connectionStarted(const QString& connectionId);
    void connectionEstablished();
    // Audio that went out: bytes sent on this connection so far, after the send.
    void audioSent(qint64 totalBytes);
    void messageReceived(const QString& path);
    // A hypothesis (final false) or phrase whose audio ends at endBytes of the connection's audio.
    void resultReceived(bool final, qint64 endBytes);

    // The JSON body for the turn that just ended; starts the next turn afresh.
    QByteArray takeTurn();

private:
    qint64 latencyMs(qint64 endBytes) const;

    QString m_connectionId;
    QDateTime m_connectStart;
    QDateTime m_connectEnd;
    bool m_connectionReported = true;
    QList<QPair<qint64, QDateTime>> m_sends; // bytes after each send, and when
    QMap<QString, QStringList> m_received;
    QList<qint64> m_phraseLatencies;
    QList<qint64> m_hypothesisLatencies;
};

}
