/*
 * Sends subtitles as JSON text over one shared websocket and relays incoming texts and connection
 * changes to listeners. connect must come first, since sending never opens a socket. The mutex
 * guards only the socket pointer: callers copy it under the lock and use the client outside. When
 * the connection ends or fails, the client is let go, so a later connect can make a new one.
 */
#include "speech/SubtitleTool.h"

#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "text/JsonText.h"

#include <QJsonObject>
#include <QMutexLocker>

SubtitleTool::~SubtitleTool()
{
    if (m_socket)
        m_socket->detach();
}

SubtitleTool& SubtitleTool::shared()
{
    static SubtitleTool tool;
    return tool;
}

void SubtitleTool::connect()
{
    QMutexLocker lock(&m_mutex);
    // A client already held, even one still connecting, makes a second call do nothing.
    if (m_socket)
        return;
    std::shared_ptr<WsClient> client = WsClient::create();
    // The handlers live inside the client, so capturing the shared pointer in them would make the
    // client keep itself alive; the raw pointer serves only as an identity for lose.
    WsClient* raw = client.get();
    client->handlers.connected = [this] {
        Log::line(QStringLiteral("长连接已经建立"));
        socketisConnectedRelay(true);
    };
    client->handlers.disconnected = [this, raw](const QString& reason, int code) {
        Log::line(QStringLiteral("长连接断开"));
        lose(raw);
        socketisConnectedRelay(false);
        Log::line(QStringLiteral("websocket is disconnected: ") + reason + QStringLiteral(" with code: ")
            + QString::number(code));
    };
    client->handlers.text = [this](const QString& text) {
        Log::line(QStringLiteral("长连接返回信息-") + text);
        translateSubject(text);
    };
    client->handlers.binary
        = [](const QByteArray& data) { Log::line(QStringLiteral("长连接返回数据") + QString::number(data.size())); };
    client->handlers.error = [this, raw](const QString& error) {
        Log::line(QStringLiteral("长连接返回错误-") + error);
        lose(raw);
        socketisConnectedRelay(false);
    };
    client->handlers.cancelled = [this, raw] {
        lose(raw);
        socketisConnectedRelay(false);
    };
    m_socket = client;
    // Unlocked before opening because the error and disconnect handlers take the same mutex
    // through lose. The local shared pointer keeps the client alive during open even if it is lost
    // meanwhile.
    lock.unlock();
    QNetworkRequest request { QUrl(Endpoints::instance().shareURL) };
    raw->open(request);
}

void SubtitleTool::lose(WsClient* client)
{
    std::shared_ptr<WsClient> lost;
    QMutexLocker lock(&m_mutex);
    // Clears the socket only if it is still this client, so a late callback from an old one cannot
    // drop its successor. The reference moves to a local and is released after the unlock, so a
    // client's destruction does not happen under the mutex.
    if (m_socket.get() == client)
        lost.swap(m_socket);
    lock.unlock();
}

void SubtitleTool::write(const QString& text)
{
    // The copied shared pointer keeps the client alive through the send. Without a connection the
    // text is dropped, not queued.
    std::shared_ptr<WsClient> client = socket();
    if (!client)
        return;
    client->sendText(text);
    Log::line(QStringLiteral("弹幕写入数据") + text);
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
