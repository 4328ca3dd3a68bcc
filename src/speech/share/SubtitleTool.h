#pragma once

#include "speech/SharedClosure.h"
#include "speech/share/WsClient.h"

#include <QMutex>
#include <QString>
#include <memory>

struct Endpoints;

// Client of the live-share server: one websocket over which the live
// windows send one JSON text message per change of a subtitle row. The
// connection is opened when the user turns sharing on; a lost connection
// clears the socket, so that the next connect opens it again.
class SubtitleTool {
public:
    // The share server's address comes from the endpoints.
    explicit SubtitleTool(const Endpoints& endpoints);
    ~SubtitleTool();

    // Opens the connection unless one is set (GUI thread).
    void connect();
    // Sends the text as a text frame when there is a socket; nothing otherwise.
    // Safe from any thread.
    void write(const QString& text);
    std::shared_ptr<WsClient> socket() const;
    // Closes the connection when there is one (a sign-out, or the program is
    // ending); a later connect opens a new one (GUI thread).
    void close();

    // The live-share message: {"shareId", "isSentence", "originalText",
    // "translatedText", "sendTo"} as compact JSON, "shareId" and "sendTo"
    // both the user's id.
    static QString message(
        const QString& userId, const QString& originalText, const QString& translatedText, bool isSentence);
    // Builds the message and writes it; without a user id nothing is sent.
    void shareSubtitle(
        const QString& userId, const QString& originalText, const QString& translatedText, bool isSentence);

    SharedClosure<bool> socketisConnectedRelay;
    SharedClosure<const QString&> translateSubject;

private:
    void lose(WsClient* client);

    const Endpoints& m_endpoints;
    mutable QMutex m_mutex;
    std::shared_ptr<WsClient> m_socket;
};
