#pragma once

#include "speech/audio/AudioOutputBackend.h"

#include <atomic>
#include <memory>

// A stand-in for the sound server's output, for tests: a thread pulls the
// sound in blocks, at the real pace times speed, and counts what it played.
class FakeAudioOutput : public std::enable_shared_from_this<FakeAudioOutput> {
public:
    static std::shared_ptr<FakeAudioOutput> create(double speed = 1.0);
    AudioOutputFactory factory();

    bool failStarts = false;
    std::atomic<int> starts { 0 };
    std::atomic<uint64_t> framesPlayed { 0 };
    // The largest absolute sample value played.
    std::atomic<float> peak { 0.0f };
    double speed = 1.0;

private:
    FakeAudioOutput() = default;
};
