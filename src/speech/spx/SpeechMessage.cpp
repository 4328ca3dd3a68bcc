/*
 * Builds and parses the frames exchanged with the speech service, and supplies the WAV header,
 * timestamps and ids that go with them. Both frame builders take their header lines from
 * headerBlock and both parsers hand those lines to readHeaders, so text and binary frames differ
 * only in how the header block is set off from the body. A frame that cannot be parsed gives
 * nullopt. Nothing here keeps state between calls.
 */
#include "speech/spx/SpeechMessage.h"

#include <QUuid>
#include <QtEndian>
#include <chrono>
#include <cstdio>

namespace spx {

namespace {
    QByteArray headerBlock(const QString& path, const SpeechMessage::Headers& headers)
    {
        // Each line, the last included, ends in CRLF; textFrame relies on this to form its blank
        // line with one more CRLF.
        QByteArray block = "Path: " + path.toLatin1() + "\r\n";
        for (const auto& [name, value] : headers)
            block += name.toLatin1() + ": " + value.toLatin1() + "\r\n";
        return block;
    }

    // Returns whether a Path line was found. A later Path replaces an earlier one, while other
    // repeated names are all kept. On failure out may be partly filled, so the parsers drop it.
    bool readHeaders(const QByteArray& block, SpeechMessage& out)
    {
        bool havePath = false;
        for (const QByteArray& rawLine : block.split('\n')) {
            const QByteArray line = rawLine.trimmed();
            if (line.isEmpty())
                continue;
            const int colon = line.indexOf(':');
            // The first colon separates, so a value may contain more of them. A line with no colon
            // or no name fails the whole block.
            if (colon <= 0)
                return false;
            const QString name = QString::fromLatin1(line.left(colon)).trimmed();
            const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
            if (name.compare(QLatin1String("Path"), Qt::CaseInsensitive) == 0) {
                out.path = value;
                havePath = true;
            } else {
                out.headers.append({ name, value });
            }
        }
        return havePath;
    }

    void putLE32(QByteArray& out, quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }

    // Every audio message carries a timestamp: it is written by hand, not
    // through the locale-aware date formatting.
    QString utcTimestamp(qint64 msSinceEpoch)
    {
        const qint64 msPerDay = 86400000;
        qint64 days = msSinceEpoch / msPerDay;
        qint64 ms = msSinceEpoch % msPerDay;
        // Division rounds toward zero, so times before 1970 need a borrowed day: -1 ms becomes day
        // -1 with 86399999 ms, the last millisecond of 1969.
        if (ms < 0) {
            ms += msPerDay;
            --days;
        }
        // Days since 1970-01-01 to a civil date (proleptic Gregorian).
        const qint64 z = days + 719468;
        // Years are counted from 1 March, which puts the leap day last, and grouped in eras of 400
        // years or 146097 days. Taking off 146096 first makes the division round down for negative
        // z.
        const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
        const qint64 doe = z - era * 146097;
        const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        // Month 0 is March here. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, hence 1
        // January; January and February belong to the next civil year, so 369 + 1600 becomes 1970.
        const qint64 mp = (5 * doy + 2) / 153;
        const qint64 day = doy - (153 * mp + 2) / 5 + 1;
        const qint64 month = mp < 10 ? mp + 3 : mp - 9;
        const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
        char text[40];
        const int n = std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
            static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
            static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
            static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
        return QString::fromLatin1(text, n);
    }

    void putLE16(QByteArray& out, quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
}

QString SpeechMessage::header(const QString& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

QString SpeechMessage::textFrame(const QString& path, const Headers& headers, const QByteArray& body)
{
    return QString::fromUtf8(headerBlock(path, headers) + "\r\n" + body);
}

QByteArray SpeechMessage::binaryFrame(const QString& path, const Headers& headers, const QByteArray& body)
{
    const QByteArray block = headerBlock(path, headers);
    QByteArray frame;
    frame.reserve(2 + block.size() + body.size());
    char length[2];
    // The length counts the header block without these two bytes: "Path: audio" with its CRLF is
    // 13 bytes, sent as 00 0D.
    qToBigEndian(quint16(block.size()), length);
    frame.append(length, 2);
    frame += block;
    frame += body;
    return frame;
}

std::optional<SpeechMessage> SpeechMessage::parseText(const QString& frame)
{
    const QByteArray bytes = frame.toUtf8();
    int split = bytes.indexOf("\r\n\r\n");
    int skip = 4;
    // Bare line feeds are accepted as well. With neither kind of blank line the whole frame is
    // read as headers and the body stays empty.
    if (split < 0) {
        split = bytes.indexOf("\n\n");
        skip = 2;
    }
    SpeechMessage message;
    if (split < 0) {
        if (!readHeaders(bytes, message))
            return std::nullopt;
        return message;
    }
    if (!readHeaders(bytes.left(split), message))
        return std::nullopt;
    message.body = bytes.mid(split + skip);
    return message;
}

std::optional<SpeechMessage> SpeechMessage::parseBinary(const QByteArray& frame)
{
    if (frame.size() < 2)
        return std::nullopt;
    const int length = qFromBigEndian<quint16>(frame.constData());
    // A length that exactly fills the frame is valid and gives an empty body.
    if (2 + length > frame.size())
        return std::nullopt;
    SpeechMessage message;
    if (!readHeaders(frame.mid(2, length), message))
        return std::nullopt;
    message.body = frame.mid(2 + length);
    return message;
}

QByteArray SpeechMessage::wavHeader(int sampleRate, int bitsPerSample, int channels)
{
    QByteArray h;
    h.reserve(44);
    h += "RIFF";
    putLE32(h, 0);
    h += "WAVE";
    h += "fmt ";
    putLE32(h, 16);
    putLE16(h, 1); // PCM
    putLE16(h, quint16(channels));
    putLE32(h, quint32(sampleRate));
    // Bytes per second, then bytes per sample frame: the defaults give 16000 * 1 * 16 / 8 = 32000
    // and 2.
    putLE32(h, quint32(sampleRate * channels * bitsPerSample / 8));
    putLE16(h, quint16(channels * bitsPerSample / 8));
    putLE16(h, quint16(bitsPerSample));
    h += "data";
    putLE32(h, 0);
    return h;
}

int SpeechMessage::wavDataOffset(const QByteArray& data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return 0;
    // 64-bit positions: a chunk size up to 4 GiB moves past the end, never back.
    qint64 pos = 12;
    while (pos + 8 <= data.size()) {
        const QByteArray id = data.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + pos + 4);
        if (id == "data")
            return int(pos + 8);
        // Chunks are padded to an even length that their size field does not count. A 16-byte "fmt
        // " chunk at 12 leads to 36, and "data" there puts the samples at 44.
        pos += 8 + qint64(size) + qint64(size & 1);
    }
    // No data chunk was found, so the whole buffer counts as header.
    return int(data.size());
}

QString SpeechMessage::timestamp()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return utcTimestamp(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

QString SpeechMessage::timestamp(const QDateTime& time)
{
    return utcTimestamp(time.toMSecsSinceEpoch());
}

QString SpeechMessage::newId()
{
    return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()).toUpper();
}

}
