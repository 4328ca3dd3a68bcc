/*
 * Builds the handlers that turn a socket's events into log lines, relay states and subject texts;
 * relay and subject are captured by reference, so they must outlive the handlers.
 */
#include "speech/share/RelaySocketHandlers.h"

#include "platform/core/Log.h"

WsClient::Handlers relaySocketHandlers(
    SharedClosure<bool>& relay, SharedClosure<const QString&>& subject, std::function<void()> lost)
{
    // Shared by disconnect, error and cancel. The owner's lost comes first, so a socket it drops
    // there is already gone when relay hears false, and a listener that connects again is not
    // stopped by the old one.
    auto loss = [&relay, lost = std::move(lost)] {
        if (lost)
            lost();
        relay(false);
    };
    WsClient::Handlers handlers;
    handlers.connected = [&relay] {
        Log::line(QStringLiteral("长连接已经建立"));
        relay(true);
    };
    handlers.disconnected = [loss](const QString& reason, int code) {
        Log::line(QStringLiteral("长连接断开"));
        loss();
        Log::line(QStringLiteral("websocket is disconnected: ") + reason + QStringLiteral(" with code: ")
            + QString::number(code));
    };
    handlers.text = [&subject](const QString& text) {
        Log::line(QStringLiteral("长连接返回信息-") + text);
        subject(text);
    };
    handlers.binary
        = [](const QByteArray& data) { Log::line(QStringLiteral("长连接返回数据") + QString::number(data.size())); };
    handlers.error = [loss](const QString& error) {
        Log::line(QStringLiteral("长连接返回错误-") + error);
        loss();
    };
    handlers.cancelled = loss;
    return handlers;
}
