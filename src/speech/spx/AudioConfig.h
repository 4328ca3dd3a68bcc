#pragma once

#include "speech/audio/PcmOutput.h"
#include "speech/spx/PushAudioInputStream.h"

#include <functional>
#include <memory>

namespace spx {

// Where a recogniser takes its audio from (a push stream) or where a
// synthesiser plays its speech (the default speaker, or an output of the
// caller's choice).
class AudioConfig {
public:
    using OutputFactory = std::function<std::unique_ptr<PcmOutput>()>;

    static std::shared_ptr<AudioConfig> fromStreamInput(const std::shared_ptr<PushAudioInputStream>& stream);
    // The sound server's default sink.
    static std::shared_ptr<AudioConfig> fromDefaultSpeakerOutput();
    static std::shared_ptr<AudioConfig> fromOutput(OutputFactory factory);

    std::shared_ptr<PushAudioInputStream> stream() const { return m_stream; }
    // A new output for one utterance; null when this configuration plays nothing.
    std::unique_ptr<PcmOutput> makeOutput() const { return m_output ? m_output() : nullptr; }

private:
    AudioConfig() = default;
    std::shared_ptr<PushAudioInputStream> m_stream;
    OutputFactory m_output;
};

}
