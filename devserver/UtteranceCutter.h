#pragma once

#include <QByteArray>
#include <QList>

// Cuts 16 kHz, 16-bit, mono PCM into utterances by energy: speech is a run of
// 20 ms frames louder than the background, and an utterance ends after a
// pause. While an utterance lasts it reports its progress every half second;
// its end reports its number and length. Shorter blips are ignored.
class UtteranceCutter {
public:
    static constexpr int sampleRate = 16000;
    static constexpr int frameSamples = 320; // 20 ms
    static constexpr int startFrames = 3; // 60 ms of sound starts speech
    static constexpr int endFrames = 30; // 600 ms of quiet ends it
    static constexpr int progressFrames = 25; // a progress report every 500 ms
    static constexpr int minimumFrames = 15; // utterances under 300 ms are noise
    static constexpr double minimumThreshold = 400.0; // RMS of 16-bit samples

    struct Event {
        enum class Kind { Progress, End };
        Kind kind;
        int utterance; // 1, 2, ...
        int lengthMs; // speech so far (progress) or in all (end)
        int startMs; // where the utterance began in the stream
    };

    // Takes any number of bytes and returns what they completed.
    QList<Event> feed(const QByteArray& pcm);
    // The stream ended: an utterance in progress ends now.
    QList<Event> finish();

    int utterances() const { return m_count; }

private:
    void frame(double rms, QList<Event>& out);

    QByteArray m_carry;
    qint64 m_frames = 0;
    double m_noise = 0;
    bool m_noiseKnown = false;
    int m_loudRun = 0;
    bool m_inSpeech = false;
    qint64 m_speechStart = 0;
    qint64 m_lastLoud = 0;
    int m_quietRun = 0;
    bool m_reported = false;
    int m_count = 0;
    qint64 m_nextProgress = 0;
};
