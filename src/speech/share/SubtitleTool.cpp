/*
 * Keeps at most one current websocket to the share server and sends subtitle changes over it.
 * connect creates the client, installs its handlers and opens it; shareSubtitle builds a message
 * and passes it to write, which uses whichever client is set. m_mutex guards the m_socket pointer,
 * while opening, sending and detaching happen outside the lock.
 */
#include "speech/share/SubtitleTool.h"

#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "speech/share/RelaySocketHandlers.h"
#include "text/JsonText.h"

#include <QJsonObject>
#include <QMutexLocker>

SubtitleTool::SubtitleTool(const Endpoints& endpoints)
    : m_endpoints(endpoints)
{
}

SubtitleTool::~SubtitleTool()
{
    // The handlers capture this and refer to its closures, so they are cleared before those are
    // destroyed.
    if (m_socket)
        m_socket->detach();
}

void SubtitleTool::connect()
{
    QMutexLocker lock(&m_mutex);
    if (m_socket)
        return;
    std::shared_ptr<WsClient> client = WsClient::create();
    WsClient* raw = client.get();
    // A lost connection clears the socket, so that the next connect opens one.
    client->handlers = relaySocketHandlers(socketisConnectedRelay, translateSubject, [this, raw] { lose(raw); });
    m_socket = client;
    // The mutex is not recursive: a failure reported from within open would deadlock in lose if it
    // were still held. raw stays valid even then, because the client's deleter only schedules the
    // deletion.
    lock.unlock();
    QNetworkRequest request { QUrl(m_endpoints.shareURL) };
    raw->open(request);
}

void SubtitleTool::lose(WsClient* client)
{
    std::shared_ptr<WsClient> lost;
    QMutexLocker lock(&m_mutex);
    // A late loss from an older client does not match, so it leaves its successor in place.
    if (m_socket.get() == client)
        lost.swap(m_socket);
    lock.unlock();
}

void SubtitleTool::write(const QString& text)
{
    // This copy keeps the client alive through the send, even if close empties m_socket meanwhile.
    std::shared_ptr<WsClient> client = socket();
    if (!client)
        return;
    client->sendText(text);
    Log::line(QStringLiteral("弹幕写入数据") + text);
}

void SubtitleTool::close()
{
    std::shared_ptr<WsClient> closing;
    {
        QMutexLocker lock(&m_mutex);
        closing.swap(m_socket);
    }
    if (closing)
        closing->detach();
}

std::shared_ptr<WsClient> SubtitleTool::socket() const
{
    QMutexLocker lock(&m_mutex);
    return m_socket;
}

QString SubtitleTool::message(
    const QString& userId, const QString& originalText, const QString& translatedText, bool isSentence)
{
    QJsonObject object;
    object.insert(QStringLiteral("shareId"), userId);
    object.insert(QStringLiteral("isSentence"), isSentence);
    object.insert(QStringLiteral("originalText"), originalText);
    object.insert(QStringLiteral("translatedText"), translatedText);
    object.insert(QStringLiteral("sendTo"), userId);
    return jsonStringFromObject(object);
}

void SubtitleTool::shareSubtitle(
    const QString& userId, const QString& originalText, const QString& translatedText, bool isSentence)
{
    if (userId.isEmpty())
        return;
    write(message(userId, originalText, translatedText, isSentence));
}
