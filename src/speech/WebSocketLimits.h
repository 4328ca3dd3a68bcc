#pragma once

#include <QWebSocket>

// What one incoming websocket frame or message may hold. The recognisers,
// the share relay and the cloud speech service send short JSON texts; a
// frame or message beyond this closes the connection with 1009 (too much
// data) before it is buffered, so a peer cannot make the program hold
// arbitrary amounts of memory.
namespace WebSocketLimits {

constexpr quint64 maxIncomingBytes = 1024 * 1024;

inline void apply(QWebSocket* socket)
{
    socket->setMaxAllowedIncomingFrameSize(maxIncomingBytes);
    socket->setMaxAllowedIncomingMessageSize(maxIncomingBytes);
}

}
