#pragma once

#include <cstdint>

// Interleaved signed 16-bit little-endian PCM.
struct PcmFormat {
    int sampleRate = 16000;
    int channels = 1;
    int bytesPerFrame() const { return 2 * channels; }
    bool operator==(const PcmFormat&) const = default;
};
