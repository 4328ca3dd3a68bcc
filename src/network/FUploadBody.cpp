/*
 * Copies a byte array out piece by piece, with m_read marking how far it has got.
 */
#include "network/FUploadBody.h"

#include <cstring>

FUploadBody::FUploadBody(QByteArray data, QObject* parent)
    : QIODevice(parent)
    , m_data(std::move(data))
{
}

qint64 FUploadBody::bytesAvailable() const
{
    return m_data.size() - m_read + QIODevice::bytesAvailable();
}

qint64 FUploadBody::readData(char* data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_read);
    // -1 means the data is used up; a zero-length read before that gives 0.
    if (count <= 0)
        return m_read >= m_data.size() ? -1 : 0;
    std::memcpy(data, m_data.constData() + m_read, size_t(count));
    m_read += count;
    return count;
}
