#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Speech for the development synthesis endpoint: espeak-ng speaks the text
// in a voice of the language, and its 22.05 kHz output is resampled to
// 16 kHz, 16-bit, mono PCM.
class DevSynthesizer {
public:
    struct Request {
        QString language;
        QString voice;
        QString text;
    };
    // Reads <speak xml:lang=...><voice name=...>text</voice></speak>.
    static std::optional<Request> parseSsml(const QByteArray& ssml);
    // The espeak-ng voice of a locale ("zh-CN" -> "cmn", "en-GB" -> "en-gb").
    static QString espeakVoice(const QString& locale);
    // Raw PCM, or none when espeak-ng is missing or fails (error says why).
    static std::optional<QByteArray> speak(const QString& text, const QString& locale, QString* error);
    // Linear resampling of 16-bit mono PCM.
    static QByteArray resample(const QByteArray& pcm, int fromRate, int toRate);
};
