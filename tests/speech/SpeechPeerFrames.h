/*
 * Splits a websocket frame of the speech protocol into path, headers and body, and builds the text
 * messages a fake service answers with. Tests pass captured client frames to read(), take the
 * request id from the headers, and give it to message() so that the answer belongs to the same
 * turn.
 */
#pragma once

#include "support/FakeWebSocketPeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

// The fake speech peer's own reading and writing of the speech protocol's
// frames (kept apart from the client's code, so that a fault in one is not
// mirrored in the other).
struct PeerFrame {
    bool binary = false;
    // Stays -1 for a text frame and for a binary frame too short to hold the prefix.
    int headerLength = -1; // binary frames: the two-byte prefix
    QString path;
    QList<QPair<QString, QString>> headers;
    QByteArray body;

    QString header(const QString& name) const
    {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return QString();
    }

    static PeerFrame read(const FakeWebSocketPeer::Frame& frame)
    {
        PeerFrame out;
        out.binary = frame.binary;
        QByteArray block;
        if (frame.binary) {
            if (frame.data.size() < 2)
                return out;
            // A prefix of 80 makes bytes 2 to 81 the header block and starts the body at byte 82.
            out.headerLength = qFromBigEndian<quint16>(frame.data.constData());
            block = frame.data.mid(2, out.headerLength);
            out.body = frame.data.mid(2 + out.headerLength);
        } else {
            const int split = frame.data.indexOf("\r\n\r\n");
            block = frame.data.left(split);
            out.body = frame.data.mid(split + 4);
        }
        for (const QByteArray& line : block.split('\n')) {
            const QByteArray l = line.trimmed();
            const int colon = l.indexOf(':');
            // Skips blank lines and lines without a name before the colon.
            if (colon <= 0)
                continue;
            const QString name = QString::fromLatin1(l.left(colon));
            const QString value = QString::fromLatin1(l.mid(colon + 1).trimmed());
            // The path is kept out of the list, so header("Path") finds nothing.
            if (name == QLatin1String("Path"))
                out.path = value;
            else
                out.headers.append({ name, value });
        }
        return out;
    }

    static QString message(const QString& path, const QString& requestId, const QJsonObject& body = QJsonObject())
    {
        return QStringLiteral("X-RequestId:%1\r\nContent-Type:application/json; charset=utf-8\r\nPath:%2\r\n\r\n")
                   .arg(requestId, path)
            + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
};
