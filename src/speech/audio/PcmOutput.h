#pragma once

#include <QByteArray>
#include <QString>

// Where synthesised or recorded PCM is played. Calls block the calling
// thread; write returns once the bytes are queued on the device, drain once
// they have been played, flush drops what has not been played yet.
class PcmOutput {
public:
    virtual ~PcmOutput() = default;
    // Opens the device for signed 16-bit little-endian samples.
    virtual bool open(int sampleRate, int channels, QString* error) = 0;
    virtual bool write(const QByteArray& pcm, QString* error) = 0;
    virtual bool drain(QString* error) = 0;
    virtual void flush() = 0;
    virtual void close() = 0;
};
