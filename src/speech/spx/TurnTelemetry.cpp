/*
 * Collects timings while a connection runs and hands them out as one JSON document per turn. Sends
 * are logged with their running byte total, which lets a result's end position be turned into a
 * latency. takeTurn empties the per-turn lists, while the send log lasts until the next
 * connectionStarted.
 */
#include "speech/spx/TurnTelemetry.h"

#include "speech/spx/SpeechMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace spx {

namespace {
    // Enough arrival times per path to show a turn's pace, without growing on a long turn.
    constexpr int maxTimesPerPath = 50;
    constexpr int maxSends = 4096;

    QJsonArray numbers(const QList<qint64>& list)
    {
        QJsonArray out;
        for (qint64 n : list)
            out.append(double(n));
        return out;
    }
}

void TurnTelemetry::connectionStarted(const QString& connectionId)
{
    m_connectionId = connectionId;
    m_connectStart = QDateTime::currentDateTimeUtc();
    // An invalid end time keeps the connection out of the metrics until connectionEstablished sets
    // it.
    m_connectEnd = QDateTime();
    m_connectionReported = false;
    m_sends.clear();
}

void TurnTelemetry::connectionEstablished()
{
    m_connectEnd = QDateTime::currentDateTimeUtc();
}

void TurnTelemetry::audioSent(qint64 totalBytes)
{
    // At the limit the oldest send makes room for the new one.
    if (m_sends.size() >= maxSends)
        m_sends.removeFirst();
    m_sends.append({ totalBytes, QDateTime::currentDateTimeUtc() });
}

void TurnTelemetry::messageReceived(const QString& path)
{
    QStringList& times = m_received[path];
    if (times.size() < maxTimesPerPath)
        times.append(SpeechMessage::timestamp());
}

qint64 TurnTelemetry::latencyMs(qint64 endBytes) const
{
    // Finds the first send whose total covers endBytes: after sends at 3200 and 6400, position
    // 5000 is timed from the second. This needs totals that never decrease. A clock set back gives
    // 0, and -1 means that no logged send reaches the position.
    for (const auto& [bytes, time] : m_sends) {
        if (bytes >= endBytes)
            return qMax<qint64>(0, time.msecsTo(QDateTime::currentDateTimeUtc()));
    }
    return -1;
}

void TurnTelemetry::resultReceived(bool final, qint64 endBytes)
{
    const qint64 latency = latencyMs(endBytes);
    if (latency < 0)
        return;
    // Every final result is kept, but only the first interim one of a turn.
    if (final)
        m_phraseLatencies.append(latency);
    else if (m_hypothesisLatencies.isEmpty())
        m_hypothesisLatencies.append(latency);
}

QByteArray TurnTelemetry::takeTurn()
{
    QJsonArray metrics;
    // Reported once per connection, in the first turn taken after it was established.
    if (!m_connectionReported && m_connectEnd.isValid()) {
        metrics.append(QJsonObject { { "End", SpeechMessage::timestamp(m_connectEnd) }, { "Id", m_connectionId },
            { "Name", "Connection" }, { "Start", SpeechMessage::timestamp(m_connectStart) } });
        m_connectionReported = true;
    }
    if (!m_phraseLatencies.isEmpty())
        metrics.append(QJsonObject { { "PhraseLatencyMs", numbers(m_phraseLatencies) } });
    if (!m_hypothesisLatencies.isEmpty())
        metrics.append(QJsonObject { { "FirstHypothesisLatencyMs", numbers(m_hypothesisLatencies) } });
    QJsonObject received;
    for (auto it = m_received.cbegin(); it != m_received.cend(); ++it)
        received.insert(it.key(), QJsonArray::fromStringList(it.value()));
    m_received.clear();
    m_phraseLatencies.clear();
    m_hypothesisLatencies.clear();
    return QJsonDocument(QJsonObject { { "Metrics", metrics }, { "ReceivedMessages", received } })
        .toJson(QJsonDocument::Compact);
}

}
