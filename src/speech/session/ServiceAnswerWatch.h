#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <atomic>

// Follows whether a live session hears sound and whether its speech
// service answers it. The capture thread hands in each 16 kHz 16-bit mono
// frame; the GUI thread notes every answer of the service and asks whether
// sound has been going in for a while with no answer since.
class ServiceAnswerWatch {
public:
    // A frame is sound when its RMS level is above about -40 dBFS (speech
    // at a microphone; a quiet room stays below).
    static constexpr double kSoundRms = 300.0;
    // Half a second of sound makes a session one that had sound.
    static constexpr int kSoundFrames = 25;

    // Starts afresh (GUI thread, before frames flow).
    void reset();
    // One frame (capture thread).
    void frame(const QByteArray& pcm);
    // The service answered (GUI thread).
    void answered();

    // Whether the session heard enough sound to keep its recording.
    bool hadSound() const { return m_soundFrames.load() >= kSoundFrames; }
    // How long sound has been going in without an answer since it began, in
    // milliseconds; 0 while there is no such sound.
    qint64 unansweredFor() const;

    static double rms(const QByteArray& pcm);

private:
    QElapsedTimer m_clock;
    std::atomic<int> m_soundFrames { 0 };
    // When the first sound after the last answer came (ms on m_clock, plus
    // one so that 0 means none).
    std::atomic<qint64> m_unansweredSince { 0 };
};
