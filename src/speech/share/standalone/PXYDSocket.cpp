/*
 * Connects a websocket client's events to the owner's callbacks: open makes the client, bind
 * installs the handlers, and incoming text is parsed and filtered before it is handed on.
 * Disconnection, cancellation and error all reach the owner as the same false.
 */
#include "speech/share/standalone/PXYDSocket.h"

#include "platform/core/Log.h"

#include <QJsonDocument>
#include <QJsonObject>

PXYDSocket::~PXYDSocket()
{
    // The handlers hold a plain pointer to this object, while the shared client may outlive it.
    if (socket)
        socket->detach();
}

void PXYDSocket::open(const QNetworkRequest& request)
{
    socket = WsClient::create();
    // Bound before connecting, so that no early event finds the handlers unset.
    bind(*socket);
    socket->open(request);
}

void PXYDSocket::bind(WsClient& client)
{
    // The callback is looked up at each event, so the owner may set or replace it after bind.
    auto report = [this](bool connected) {
        if (socketisConnectedRelay)
            socketisConnectedRelay(connected);
    };
    client.handlers.connected = [report] {
        Log::line(QStringLiteral("长连接已经建立"));
        report(true);
    };
    client.handlers.disconnected = [report](const QString&, int) {
        Log::line(QStringLiteral("长连接断开"));
        report(false);
    };
    client.handlers.cancelled = [report] { report(false); };
    client.handlers.text = [this](const QString& text) { handleText(text); };
    client.handlers.binary
        = [](const QByteArray& data) { Log::line(QStringLiteral("长连接返回数据") + QString::number(data.size())); };
    client.handlers.error = [report](const QString& error) {
        Log::line(QStringLiteral("长连接返回错误-") + (error.isEmpty() ? QStringLiteral("nil") : error));
        report(false);
    };
}

void PXYDSocket::handleText(const QString& text)
{
    Log::line(QStringLiteral("长连接返回信息-") + text);
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON with an array at the top level is dropped too.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const PXYDTranslateSuperSocketItem item = PXYDTranslateSuperSocketItem::fromJson(doc.object());
    if (item.action != QLatin1String("recognition"))
        return;
    if (translateSubject)
        translateSubject(item);
}
