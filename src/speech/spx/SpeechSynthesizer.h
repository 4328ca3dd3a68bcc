#pragma once

#include "speech/spx/AudioConfig.h"
#include "speech/spx/SpeechConfig.h"
#include "speech/spx/SpeechSynthesisResult.h"

#include <QUrl>
#include <atomic>
#include <memory>

namespace spx {

// Speech synthesis over the service's REST interface: the text goes out as
// SSML in the configured language and voice (the language's default voice
// when none is set), the audio comes back in the configured output format
// and is played on the audio configuration's output. speakText blocks its
// caller until the speech has been played; calls from several threads run
// one after the other. stopSpeaking ends the speech in progress.
class SpeechSynthesizer {
public:
    static constexpr int requestTimeoutMs = 20000;

    static std::shared_ptr<SpeechSynthesizer> create(
        const std::shared_ptr<SpeechConfig>& config, const std::shared_ptr<AudioConfig>& audio, Error* error = nullptr);

    SpeechSynthesisResult speakText(const QString& text);
    bool stopSpeaking(Error* error = nullptr);

    QUrl serviceUrl() const { return m_url; }

    // The request body: <speak> in the language with one <voice>.
    static QByteArray ssml(const QString& language, const QString& voice, const QString& text);
    // The default voice of a locale ("en-US" -> "en-US-JennyNeural"); a
    // locale not in the table takes a voice of its language, else English.
    static QString defaultVoice(const QString& locale);
    // The output-format header value of a format number; empty when unknown.
    static QByteArray outputFormatName(int format);

private:
    SpeechSynthesizer(std::shared_ptr<SpeechConfig> config, std::shared_ptr<AudioConfig> audio, const QUrl& url);
    bool play(const QByteArray& pcm, quint64 generation, QString* error);

    std::shared_ptr<SpeechConfig> m_config;
    std::shared_ptr<AudioConfig> m_audio;
    QUrl m_url;
    QMutex m_speakMutex;
    std::atomic<quint64> m_stopGeneration { 0 };
};

}
