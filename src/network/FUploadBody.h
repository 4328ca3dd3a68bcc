#pragma once

#include <QByteArray>
#include <QIODevice>

// The body of an upload as a device that can be read once, front to back.
// The network stack resends a request whose connection closed before the
// answer only when it can rewind the body; this one cannot be rewound, so
// an upload goes out once and a closed connection ends it as a failure.
class FUploadBody : public QIODevice {
public:
    explicit FUploadBody(QByteArray data, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 size() const override { return m_data.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};
