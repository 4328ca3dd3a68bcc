#pragma once

#include "speech/audio/AudioCaptureBackend.h"

#include <QString>
#include <atomic>
#include <memory>

struct sf_private_tag;
struct SndfileLibrary;

// Records the default input into a linear-PCM CAF file (16-bit samples).
// prepareToRecord creates the file (an existing one is overwritten), record
// starts capture, stop ends it and finalises the file.
class CafRecorder {
public:
    CafRecorder(const QString& path, const PcmFormat& format, AudioCaptureFactory capture);
    ~CafRecorder();
    CafRecorder(const CafRecorder&) = delete;
    CafRecorder& operator=(const CafRecorder&) = delete;

    bool prepareToRecord();
    bool record();
    void stop();
    bool isRecording() const { return m_capture != nullptr; }
    // Whether some sound could not be written to the file (a full disk).
    bool writeFailed() const { return m_writeFailed.load(); }

    QString path() const { return m_path; }
    PcmFormat format() const { return m_format; }
    QString description() const;

private:
    void write(const uint8_t* data, size_t size);

    QString m_path;
    PcmFormat m_format;
    AudioCaptureFactory m_factory;
    const SndfileLibrary* m_sf = nullptr; // loaded with the file
    sf_private_tag* m_file = nullptr;
    std::unique_ptr<AudioCaptureBackend> m_capture;
    // Bytes of a sample frame cut off at the end of a chunk.
    uint8_t m_carry[64] = {};
    size_t m_carryBytes = 0;
    std::atomic<bool> m_writeFailed { false };
};
