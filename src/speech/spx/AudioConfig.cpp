/*
 * Builds configurations that hold either an input stream or an output factory; the other one stays
 * empty.
 */
#include "speech/spx/AudioConfig.h"

#include "speech/audio/PulsePcmOutput.h"

namespace spx {

std::shared_ptr<AudioConfig> AudioConfig::fromStreamInput(const std::shared_ptr<PushAudioInputStream>& stream)
{
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AudioConfig> config(new AudioConfig);
    config->m_stream = stream;
    return config;
}

std::shared_ptr<AudioConfig> AudioConfig::fromDefaultSpeakerOutput()
{
    // No output is opened yet: the factory runs at each makeOutput call.
    return fromOutput([] { return PulsePcmOutput::create(); });
}

std::shared_ptr<AudioConfig> AudioConfig::fromOutput(OutputFactory factory)
{
    std::shared_ptr<AudioConfig> config(new AudioConfig);
    config->m_output = std::move(factory);
    return config;
}

}
