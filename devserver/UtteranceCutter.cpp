/*
 * Turns a stream of PCM bytes into utterance events. feed gathers the bytes into whole frames and
 * passes each frame's RMS to frame, which follows the background level and decides when speech
 * starts and ends; finish closes an utterance still open. State carries over between calls, so the
 * chunk sizes do not affect the events.
 */
#include "UtteranceCutter.h"

#include <QtEndian>
#include <cmath>

QList<UtteranceCutter::Event> UtteranceCutter::feed(const QByteArray& pcm)
{
    QList<Event> out;
    m_carry += pcm;
    const qsizetype frameBytes = frameSamples * 2;
    qsizetype pos = 0;
    // With 1000 bytes waiting, one 640-byte frame is measured and 360 bytes stay in m_carry for
    // the next call.
    for (; pos + frameBytes <= m_carry.size(); pos += frameBytes) {
        double sum = 0;
        for (int i = 0; i < frameSamples; ++i) {
            const double s = qFromLittleEndian<qint16>(m_carry.constData() + pos + 2 * i);
            sum += s * s;
        }
        frame(std::sqrt(sum / frameSamples), out);
    }
    m_carry.remove(0, pos);
    return out;
}

void UtteranceCutter::frame(double rms, QList<Event>& out)
{
    const qint64 index = m_frames++;
    // A background of 200 gives a threshold of 600; one of 100 would give 300, so the minimum of
    // 400 applies.
    const double threshold = std::max(minimumThreshold, m_noiseKnown ? m_noise * 3.0 : 0.0);
    const bool loud = rms > threshold;

    if (!m_inSpeech) {
        // The background level follows quiet frames slowly.
        if (!loud) {
            m_noise = m_noiseKnown ? m_noise * 0.95 + rms * 0.05 : rms;
            m_noiseKnown = true;
        }
        m_loudRun = loud ? m_loudRun + 1 : 0;
        if (m_loudRun >= startFrames) {
            m_inSpeech = true;
            m_reported = false;
            // Speech is dated back to the first loud frame of the run: loud frames 10, 11 and 12
            // give 12 - 3 + 1 = 10.
            m_speechStart = index - startFrames + 1;
            m_lastLoud = index;
            m_quietRun = 0;
            m_nextProgress = m_speechStart + progressFrames;
        }
        return;
    }

    if (loud) {
        m_lastLoud = index;
        m_quietRun = 0;
    } else {
        ++m_quietRun;
    }
    // Counts up to the last loud frame, so the closing pause is left out.
    const int length = int(m_lastLoud - m_speechStart + 1);
    if (m_quietRun >= endFrames) {
        m_inSpeech = false;
        m_loudRun = 0;
        if (length >= minimumFrames) {
            // An utterance takes its number at its first progress report, or here if it had none;
            // blips use up no number.
            if (!m_reported)
                ++m_count;
            out.append({ Event::Kind::End, m_count, length * 20, int(m_speechStart * 20) });
        }
        return;
    }
    if (index >= m_nextProgress && length >= minimumFrames) {
        if (!m_reported) {
            ++m_count;
            m_reported = true;
        }
        m_nextProgress = index + progressFrames;
        out.append({ Event::Kind::Progress, m_count, int(index - m_speechStart + 1) * 20, int(m_speechStart * 20) });
    }
}

QList<UtteranceCutter::Event> UtteranceCutter::finish()
{
    QList<Event> out;
    if (m_inSpeech) {
        m_inSpeech = false;
        const int length = int(m_lastLoud - m_speechStart + 1);
        if (length >= minimumFrames) {
            if (!m_reported)
                ++m_count;
            out.append({ Event::Kind::End, m_count, length * 20, int(m_speechStart * 20) });
        }
    }
    m_carry.clear();
    return out;
}
