// Not opened by the program: kept for the streaming speech-translation socket that no session starts; only tests and
// fuzz targets use it.
#pragma once

#include "speech/share/WsClient.h"
#include "speech/share/standalone/PXYDTranslateSuperSocketItem.h"

#include <QNetworkRequest>
#include <functional>
#include <memory>

// Client of a streaming speech-translation service whose server sends each
// recognised segment with its translation. No screen uses it yet: the owner
// opens it on a request of its own and sends what that service expects.
// Only messages whose "action" is "recognition" reach translateSubject.
class PXYDSocket {
public:
    PXYDSocket() = default;
    ~PXYDSocket();
    PXYDSocket(const PXYDSocket&) = delete;
    PXYDSocket& operator=(const PXYDSocket&) = delete;

    std::shared_ptr<WsClient> socket;
    std::function<void(bool)> socketisConnectedRelay;
    std::function<void(const PXYDTranslateSuperSocketItem&)> translateSubject;

    // Makes a websocket client on the request with this object handling its
    // events, and starts connecting (GUI thread).
    void open(const QNetworkRequest& request);

    // The event handling, also for a client the owner made itself.
    void bind(WsClient& client);
    void handleText(const QString& text);
};
