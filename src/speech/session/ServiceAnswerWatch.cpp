/*
 * Measures how long loud frames have been going in since the last answer, with atomics carrying
 * the state between the capture and GUI threads.
 */
#include "speech/session/ServiceAnswerWatch.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

void ServiceAnswerWatch::reset()
{
    m_clock.start();
    m_soundFrames = 0;
    m_unansweredSince = 0;
}

double ServiceAnswerWatch::rms(const QByteArray& pcm)
{
    // An odd trailing byte is left out: 5 bytes count as 2 samples.
    const qsizetype samples = pcm.size() / 2;
    if (samples == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm.constData() + 2 * i);
        sum += s * s;
    }
    return std::sqrt(sum / double(samples));
}

void ServiceAnswerWatch::frame(const QByteArray& pcm)
{
    if (rms(pcm) < kSoundRms)
        return;
    ++m_soundFrames;
    qint64 none = 0;
    // Succeeds only while the value is 0, so later loud frames keep the first one's time.
    m_unansweredSince.compare_exchange_strong(none, m_clock.elapsed() + 1);
}

void ServiceAnswerWatch::answered()
{
    m_unansweredSince = 0;
}

qint64 ServiceAnswerWatch::unansweredFor() const
{
    const qint64 since = m_unansweredSince.load();
    if (since == 0)
        return 0;
    // Both times carry the extra one, so it cancels out: stored 1001 with the clock at 3000 gives
    // 2000. The floor of 1 keeps sound from this very millisecond distinct from none.
    return std::max<qint64>(1, m_clock.elapsed() + 1 - since);
}
