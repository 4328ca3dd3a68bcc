/*
 * Composes CAF data in memory, with the numbers big-endian: unfinished() joins the file header, a
 * "desc" chunk and a "data" chunk.
 */
#include "support/CafBytes.h"

#include <QtEndian>

namespace CafBytes {

QByteArray header()
{
    // The length is explicit because the literal holds zero bytes, at which a plain C string would
    // end.
    return QByteArray("caff\x00\x01\x00\x00", 8);
}

QByteArray chunk(const char* type, qint64 size, const QByteArray& body)
{
    // Four bytes of type and eight of length make the 12. The length is the caller's and is not
    // checked against the body, so the two can disagree.
    QByteArray c(type, 4);
    c.resize(12);
    qToBigEndian<qint64>(size, c.data() + 4);
    return c + body;
}

QByteArray description(const char* format)
{
    // The bytes left zero at 12 to 15 are the format flags.
    QByteArray desc(32, '\0');
    qToBigEndian<double>(16000.0, desc.data());
    desc.replace(8, 4, QByteArray(format, 4));
    qToBigEndian<quint32>(2, desc.data() + 16);
    qToBigEndian<quint32>(1, desc.data() + 20);
    qToBigEndian<quint32>(1, desc.data() + 24);
    qToBigEndian<quint32>(16, desc.data() + 28);
    return desc;
}

QByteArray unfinished(int frames)
{
    // The body starts with the chunk's four-byte edit count, then two bytes per frame: 3 frames
    // make 10 bytes, while the length still says 4.
    return header() + chunk("desc", 32, description()) + chunk("data", 4, QByteArray(4 + 2 * frames, '\x01'));
}

}
