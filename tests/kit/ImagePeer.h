/*
 * Answers image requests from a real local socket, so that a test can exercise downloading without
 * an outside network. Bytes are gathered per socket until a request's header block is complete;
 * the request is then recorded and its reply sent from a timer. All of this runs on the event
 * loop, so a test must keep that loop running while it waits for an answer.
 */
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A small HTTP peer on loopback serving generated PNG pictures by path:
// "/<colour name>.png" is a 4 x 4 picture of that colour; "/slow/..." waits
// 300 ms before answering; anything else is 404. It records each request's
// path and headers.
class ImagePeer : public QObject {
public:
    struct Request {
        QByteArray path;
        QList<QByteArray> headers;
    };

    ImagePeer()
    {
        // Port 0 lets the system pick a free port, which url() then reads back from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    QList<Request> requests;

    static QByteArray png(const QColor& color)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    void read(QTcpSocket* socket)
    {
        // A request may arrive in several pieces, so the bytes are kept per socket until the blank
        // line that ends the headers appears.
        QByteArray& data = m_pending[socket];
        data += socket->readAll();
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = data.left(end).split('\n');
        data.remove(0, end + 4);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // In "GET /red.png HTTP/1.1" the path is the second word; value() gives an empty path if
        // that word is absent.
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i)
            request.headers << lines[i].trimmed();
        // Recorded before the delay and with any "/slow" prefix still in the path.
        requests << request;
        QByteArray path = request.path;
        int delay = 0;
        if (path.startsWith("/slow/")) {
            delay = 300;
            // Drops five characters and keeps the second slash: "/slow/red.png" becomes
            // "/red.png".
            path = path.mid(5);
        }
        QByteArray reply;
        // Size - 5 leaves out the slash and ".png": "/red.png" has 8 bytes, so 3 are taken, "red".
        if (path.endsWith(".png") && QColor::isValidColorName(QString::fromLatin1(path.mid(1, path.size() - 5)))) {
            const QByteArray body = png(QColor(QString::fromLatin1(path.mid(1, path.size() - 5))));
            reply = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=3600\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        }
        // The socket may be destroyed during the delay; the guard then turns null and the reply is
        // dropped.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(delay, this, [guard, reply] {
            if (guard)
                guard->write(reply);
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
