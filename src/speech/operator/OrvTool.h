#pragma once

#include "speech/SharedClosure.h"
#include "speech/share/WsClient.h"

#include <QMutex>
#include <QString>
#include <QUrl>
#include <memory>

class Defaults;
struct Endpoints;

// Client of the operator's streaming recogniser: a websocket that takes raw
// 16 kHz, 16-bit, mono PCM frames (one binary message per 640-byte frame) and
// answers with text frames {"text", "type"} (type 1 interim, any other value
// final). The key and the language travel in the query; the key is never
// logged. The client does not reconnect by itself: a lost connection is
// reported once as false, and the caller closes and clears the socket
// (closeSocket) before the next connect.
class OrvTool {
public:
    // The recogniser's hosts come from the endpoints; which one from the
    // service nodes stored in the settings.
    OrvTool(const Endpoints& endpoints, Defaults& defaults);
    ~OrvTool();

    // Opens the websocket unless one is set. The callbacks are set after
    // this call; they run on the thread that called connect.
    void connect(const QString& key, const QString& type);

    // The open or opening connection; empty when none. Safe from any thread.
    std::shared_ptr<WsClient> socket() const;
    // One binary message on the socket, when there is one (any thread).
    void writeFrame(const QByteArray& frame);
    // Closes with code 1000 and clears the socket.
    void closeSocket();

    SharedClosure<bool> socketisConnectedRelay;
    SharedClosure<const QString&> translateSubject;

    // The recogniser's host from the stored service nodes: the alternative
    // host when the first node of the operator's own services has a non-zero
    // local, else the default host.
    QString host() const;
    // host + "?key=" + key + "&type=" + type, both percent-encoded.
    static QUrl url(const QString& host, const QString& key, const QString& type);

private:
    const Endpoints& m_endpoints;
    Defaults& m_defaults;
    mutable QMutex m_mutex;
    std::shared_ptr<WsClient> m_socket;
};
