#pragma once

#include "speech/audio/StartCancel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// A playback stream on the system's default output. The backend pulls
// interleaved float samples from its own thread as the device needs them.
class AudioOutputBackend : public StartCancel {
public:
    // Fills up to frames frames; returning fewer means the sound has ended.
    using Pull = std::function<size_t(float* out, size_t frames)>;

    virtual ~AudioOutputBackend() = default;

    // Starts playing at once; onFinished runs on the backend's thread after
    // the last pulled frame has been played.
    virtual bool start(int sampleRate, int channels, Pull pull, std::function<void()> onFinished) = 0;
    // Stops at once; when it returns neither callback runs any more.
    virtual void stop() = 0;
    // Frames played since start (not just handed over).
    virtual uint64_t playedFrames() = 0;
};

using AudioOutputFactory = std::function<std::unique_ptr<AudioOutputBackend>()>;
