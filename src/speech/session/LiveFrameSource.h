#pragma once

#include <QByteArray>
#include <functional>

// The session's capture: 16 kHz 16-bit mono PCM in 640-byte frames from
// the default input, delivered on the capture thread. Neither call waits
// for the sound server: the capture may begin a while after start returns.
// No frame follows a return from stop.
class LiveFrameSource {
public:
    using FrameCallback = std::function<void(const QByteArray& frame)>;
    virtual ~LiveFrameSource() = default;
    virtual void start(FrameCallback onFrame) = 0;
    virtual void stop() = 0;
};
