#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace spx {

// One message of the cloud speech websocket protocol: a block of
// "Name: value" header lines (one of them "Path") and a body. Text frames
// separate the header block from the body with a blank line; binary frames
// start with the header block's length as two big-endian bytes.
struct SpeechMessage {
    using Headers = QList<QPair<QString, QString>>;

    QString path;
    Headers headers; // every header but Path, in the order received
    QByteArray body;

    // The value of a header (names compare without case); empty when absent.
    QString header(const QString& name) const;

    static QString textFrame(const QString& path, const Headers& headers, const QByteArray& body);
    static QByteArray binaryFrame(const QString& path, const Headers& headers, const QByteArray& body);
    static std::optional<SpeechMessage> parseText(const QString& frame);
    static std::optional<SpeechMessage> parseBinary(const QByteArray& frame);

    // The 44-byte RIFF/WAVE header that opens a turn's audio; the stream's
    // length is not known, so both size fields are 0.
    static QByteArray wavHeader(int sampleRate = 16000, int bitsPerSample = 16, int channels = 1);
    // Where the PCM samples of a RIFF/WAVE header start; 0 when data does not
    // start with one.
    static int wavDataOffset(const QByteArray& data);

    // "2024-05-01T08:30:00.123Z", now or at a given time.
    static QString timestamp();
    static QString timestamp(const QDateTime& time);
    // 32 upper-case hexadecimal characters, as request and connection ids are written.
    static QString newId();
};

}
