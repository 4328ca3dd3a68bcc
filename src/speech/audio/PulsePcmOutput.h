#pragma once

#include "speech/audio/PcmOutput.h"

#include <memory>

struct pa_simple;
struct PulseLibrary;
struct PulseSimpleLibrary;

// Plays PCM on the sound server's default sink (or a named one) through a
// blocking PulseAudio playback stream. The stream's volume is left as the
// server sets it (never above 100 %). The client libraries are loaded with
// the first stream; without them open() fails with the reason.
class PulsePcmOutput : public PcmOutput {
public:
    explicit PulsePcmOutput(const QString& sinkName = QString(), const QString& streamName = QStringLiteral("speech"));
    ~PulsePcmOutput() override;

    bool open(int sampleRate, int channels, QString* error) override;
    bool write(const QByteArray& pcm, QString* error) override;
    bool drain(QString* error) override;
    void flush() override;
    void close() override;

    static std::unique_ptr<PcmOutput> create() { return std::make_unique<PulsePcmOutput>(); }

private:
    QString m_sink;
    QString m_streamName;
    const PulseLibrary* m_pa = nullptr;
    const PulseSimpleLibrary* m_simple = nullptr;
    pa_simple* m_stream = nullptr;
};
