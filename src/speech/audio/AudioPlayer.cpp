/*
 * Plays a sound file by letting the output backend pull decoded frames on its own thread while the
 * main thread handles play, pause and the end of playback. Each play makes a new output and seeks
 * the file to the saved position. The file handle is shared between the threads without a lock, so
 * the output must be stopped before the file is moved or closed. A generation number sorts out end
 * notices that arrive late.
 */
#include "speech/audio/AudioPlayer.h"

#include "platform/core/SndfileLibrary.h"
#include "speech/audio/PulseOutputBackend.h"

#include <QFile>
#include <QPointer>
#include <algorithm>

std::shared_ptr<AudioPlayer> AudioPlayer::open(const QString& path, AudioOutputFactory output)
{
    const SndfileLibrary* sf = SndfileLibrary::load();
    if (!sf)
        return nullptr;
    SF_INFO info = {};
    SNDFILE* file = sf->open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.samplerate <= 0 || info.channels <= 0) {
        // No player exists yet to own the file, so it is closed here; past this point the
        // destructor does it.
        sf->close(file);
        return nullptr;
    }
    return std::shared_ptr<AudioPlayer>(new AudioPlayer(path, sf, file, info.frames, info.samplerate, info.channels,
        output ? std::move(output) : PulseOutputBackend::factory()));
}

AudioPlayer::AudioPlayer(const QString& path, const SndfileLibrary* sf, sf_private_tag* file, int64_t frames, int rate,
    int channels, AudioOutputFactory output)
    : m_path(path)
    , m_sf(sf)
    , m_file(file)
    , m_frames(frames)
    , m_rate(rate)
    , m_channels(channels)
    , m_factory(std::move(output))
{
}

AudioPlayer::~AudioPlayer()
{
    // The output goes first, since its thread may still be reading the file through pull.
    halt();
    m_sf->close(m_file);
}

void AudioPlayer::setVolume(float volume)
{
    m_volume.store(std::clamp(volume, 0.0f, 1.0f));
}

double AudioPlayer::duration() const
{
    return m_rate > 0 ? double(m_frames) / m_rate : 0.0;
}

int64_t AudioPlayer::positionFrames() const
{
    if (!m_playing || !m_output)
        return m_position;
    // Played frames count from the start of this output, so the saved position is added: starting
    // at 44100 with 22050 played gives 66150, or 1.5 seconds at 44100 Hz. The file's length caps
    // the sum.
    return std::min<int64_t>(m_frames, m_position + int64_t(m_output->playedFrames()));
}

double AudioPlayer::currentTime() const
{
    return m_rate > 0 ? double(positionFrames()) / m_rate : 0.0;
}

bool AudioPlayer::play()
{
    if (m_playing)
        return true;
    if (m_position >= m_frames)
        m_position = 0;
    // Pulling runs ahead of what is heard, so after a pause the file stands beyond the saved
    // position and must be moved back.
    if (m_sf->seek(m_file, m_position, SEEK_SET) < 0)
        return false;
    m_output = m_factory();
    if (!m_output)
        return false;
    // The end notice carries this number. If play makes it 1 and a pause raises it to 2, a notice
    // still queued with 1 is ignored by reachedEnd.
    const int generation = ++m_generation;
    QPointer<AudioPlayer> self(this);
    const bool started = m_output->start(
        m_rate, m_channels, [this](float* out, size_t frames) { return pull(out, frames); },
        [self, generation] {
            // On the output's thread: finish on the main thread.
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation] {
                    if (self)
                        self->reachedEnd(generation);
                },
                Qt::QueuedConnection);
        });
    if (!started) {
        m_output.reset();
        return false;
    }
    m_playing = true;
    return true;
}

size_t AudioPlayer::pull(float* out, size_t frames)
{
    // On the output's thread; the file is touched by nothing else while the
    // output runs.
    const sf_count_t got = m_sf->readfFloat(m_file, out, sf_count_t(frames));
    const size_t count = got > 0 ? size_t(got) : 0;
    const float volume = m_volume.load();
    if (volume < 1.0f) {
        // Samples are interleaved, so 100 stereo frames mean 200 values to scale.
        for (size_t i = 0; i < count * size_t(m_channels); ++i)
            out[i] *= volume;
    }
    return count;
}

void AudioPlayer::halt()
{
    if (!m_output)
        return;
    m_output->stop();
    m_output.reset();
}

void AudioPlayer::pause()
{
    if (!m_playing)
        return;
    // Read before halt, because the played count is lost with the output.
    m_position = positionFrames();
    ++m_generation;
    halt();
    m_playing = false;
}

void AudioPlayer::stop()
{
    // The position is kept as in pause, so the next play resumes there.
    pause();
}

void AudioPlayer::reachedEnd(int generation)
{
    if (generation != m_generation || !m_playing)
        return;
    // This runs on the main thread, so stopping the output does not happen inside its own
    // callback. The state is reset before the signal, which lets a listener call play again at
    // once.
    halt();
    m_playing = false;
    m_position = 0;
    emit finished();
}
