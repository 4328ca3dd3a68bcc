#include "speech/audio/CafFile.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

#include <QFile>
#include <QtEndian>

namespace {
// Our recordings hold 16-bit samples in at most a few channels; a packet
// size far beyond that is not one of ours.
constexpr quint32 kMaxFrameBytes = 1024;
constexpr qint64 kChunkHeader = 12; // four-character type, 64-bit big-endian size
constexpr qint64 kDescSize = 32;
constexpr qint64 kEditCount = 4; // the data chunk starts with an edit count
}

qint64 CafFile::mendLength(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path, QIODevice::ReadWrite, RegularFile::Links::follow))
        return -1;
    const qint64 size = file.size();
    const QByteArray head = file.read(8);
    if (head.size() != 8 || !head.startsWith("caff"))
        return -1;
    qint64 frameBytes = 0;
    qint64 at = 8;
    // Every position and length below stays within the file's size, so no
    // sum can overflow.
    while (size - at >= kChunkHeader) {
        if (!file.seek(at))
            return -1;
        const QByteArray header = file.read(kChunkHeader);
        if (header.size() != kChunkHeader)
            return -1;
        const QByteArray type = header.left(4);
        const qint64 length = qFromBigEndian<qint64>(header.constData() + 4);
        const qint64 body = at + kChunkHeader;
        const qint64 held = size - body;
        if (type == "data") {
            if (frameBytes <= 0 || length < -1)
                return -1;
            if (held < kEditCount)
                return 0;
            // A length the recorder wrote while closing the file stands
            // (chunks may follow it); one that was never set (-1, or no
            // more than the edit count while audio follows) or claims more
            // than the file holds is set from what is there.
            if (length >= kEditCount && length <= held && (length > kEditCount || held == kEditCount))
                return (length - kEditCount) / frameBytes;
            const qint64 frames = (held - kEditCount) / frameBytes;
            const qint64 mended = kEditCount + frames * frameBytes;
            if (!file.seek(at + 4))
                return -1;
            const qint64 bigEndian = qToBigEndian<qint64>(mended);
            if (file.write(reinterpret_cast<const char*>(&bigEndian), 8) != 8)
                return -1;
            if (mended != held && !file.resize(body + mended))
                return -1;
            if (!file.flush())
                return -1;
            Log::line(QStringLiteral("mended the length of ") + path);
            return frames;
        }
        if (length < 0 || length > held)
            return -1;
        if (type == "desc") {
            if (length < kDescSize)
                return -1;
            const QByteArray desc = file.read(kDescSize);
            if (desc.size() != kDescSize || desc.mid(8, 4) != "lpcm")
                return -1;
            const quint32 bytesPerPacket = qFromBigEndian<quint32>(desc.constData() + 16);
            const quint32 framesPerPacket = qFromBigEndian<quint32>(desc.constData() + 20);
            if (framesPerPacket != 1 || bytesPerPacket == 0 || bytesPerPacket > kMaxFrameBytes)
                return -1;
            frameBytes = bytesPerPacket;
        }
        at = body + length;
    }
    return -1;
}
