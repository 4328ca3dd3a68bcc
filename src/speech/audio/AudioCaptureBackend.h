#pragma once

#include "speech/audio/PcmFormat.h"
#include "speech/audio/StartCancel.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// A record stream on the system's current default input. Chunks of any size
// arrive on the backend's own thread, in stream order.
class AudioCaptureBackend : public StartCancel {
public:
    // The set-up step that failed; the recorder logs each with its own line.
    enum class Step { none, create, allocate, enqueue, start };
    struct Failure {
        Step step = Step::none;
        int code = 0;
        QString detail;
    };
    using ChunkHandler = std::function<void(const uint8_t* data, size_t size)>;

    virtual ~AudioCaptureBackend() = default;

    // Opens the stream and starts delivering chunks to onChunk. The fragment
    // size is a hint for how much audio one chunk should hold. On failure it
    // fills failure, delivers nothing and keeps nothing open.
    virtual bool start(const PcmFormat& format, uint32_t fragmentBytes, ChunkHandler onChunk, Failure& failure) = 0;

    // Stops and closes the stream. When it returns, no chunk handler runs and
    // none will run again.
    virtual void stop() = 0;
};

using AudioCaptureFactory = std::function<std::unique_ptr<AudioCaptureBackend>()>;
