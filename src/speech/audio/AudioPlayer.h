#pragma once

#include "speech/audio/AudioOutputBackend.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

struct sf_private_tag;
struct SndfileLibrary;

// Plays one sound file (any format the sound-file library reads) on the
// default output. play resumes where pause left off; at the natural end the
// position returns to 0 and playback stops, so a later play starts over.
// Lives on the main thread; the sound is produced on the output's thread.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    // Nothing when the file is missing or not a sound file (or the
    // sound-file library is missing).
    static std::shared_ptr<AudioPlayer> open(const QString& path, AudioOutputFactory output = {});
    ~AudioPlayer() override;

    bool play();
    void pause();
    void stop();
    bool isPlaying() const { return m_playing; }

    // Seconds.
    double duration() const;
    double currentTime() const;

    float volume() const { return m_volume.load(); }
    // Clamped to 0...1: the output never amplifies.
    void setVolume(float volume);

    QString path() const { return m_path; }
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }

signals:
    // Playback ran to the end of the file (position back at 0).
    void finished();

private:
    AudioPlayer(const QString& path, const SndfileLibrary* sf, sf_private_tag* file, int64_t frames, int rate,
        int channels, AudioOutputFactory output);
    size_t pull(float* out, size_t frames);
    void reachedEnd(int generation);
    int64_t positionFrames() const;
    void halt();

    QString m_path;
    const SndfileLibrary* m_sf = nullptr;
    sf_private_tag* m_file = nullptr;
    int64_t m_frames = 0;
    int m_rate = 0;
    int m_channels = 0;
    AudioOutputFactory m_factory;
    std::unique_ptr<AudioOutputBackend> m_output;
    int64_t m_position = 0; // where the running or next playback starts
    bool m_playing = false;
    int m_generation = 0;
    std::atomic<float> m_volume { 1.0f };
};
