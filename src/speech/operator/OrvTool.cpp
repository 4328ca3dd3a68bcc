/*
 * Keeps at most one websocket client to the speech recogniser and passes audio frames to it. The
 * mutex guards only the shared pointer; opening, sending and closing run outside it on a copy,
 * which keeps the client alive meanwhile.
 */
#include "speech/operator/OrvTool.h"

#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "records/SecretNodeList.h"
#include "speech/share/RelaySocketHandlers.h"

#include <QMutexLocker>

OrvTool::OrvTool(const Endpoints& endpoints, Defaults& defaults)
    : m_endpoints(endpoints)
    , m_defaults(defaults)
{
}

OrvTool::~OrvTool()
{
    if (m_socket)
        m_socket->detach();
}

QString OrvTool::host() const
{
    // Looked up anew at each call, so changed nodes count from the next connect, not for a socket
    // already set.
    return SecretNodeList::operatorUsesAlternativeHosts(SecretNodeList::stored(m_defaults))
        ? m_endpoints.recognizerAltURL
        : m_endpoints.recognizerURL;
}

QUrl OrvTool::url(const QString& host, const QString& key, const QString& type)
{
    // Encoding keeps a reserved character inside its value: the key "a&b" goes out as "a%26b" and
    // cannot begin another parameter.
    const QString query = QStringLiteral("?key=") + QString::fromLatin1(QUrl::toPercentEncoding(key))
        + QStringLiteral("&type=") + QString::fromLatin1(QUrl::toPercentEncoding(type));
    return QUrl(host + query, QUrl::StrictMode);
}

void OrvTool::connect(const QString& key, const QString& type)
{
    QMutexLocker lock(&m_mutex);
    if (m_socket)
        return;
    Log::addSecret(key);
    std::shared_ptr<WsClient> client = WsClient::create();
    WsClient* raw = client.get();
    // A lost connection stays set until the caller closes it.
    client->handlers = relaySocketHandlers(socketisConnectedRelay, translateSubject);
    m_socket = client;
    // Released before the open, so that a handler or another thread calling socket() need not wait
    // for it.
    lock.unlock();
    QNetworkRequest request(url(host(), key, type));
    request.setTransferTimeout(WsClient::handshakeTimeoutMs);
    raw->open(request);
}

std::shared_ptr<WsClient> OrvTool::socket() const
{
    QMutexLocker lock(&m_mutex);
    return m_socket;
}

void OrvTool::writeFrame(const QByteArray& frame)
{
    if (std::shared_ptr<WsClient> client = socket())
        client->sendBinary(frame);
}

void OrvTool::closeSocket()
{
    std::shared_ptr<WsClient> client;
    {
        QMutexLocker lock(&m_mutex);
        // Taken out under the lock, so of two concurrent calls only one gets the client to close.
        client.swap(m_socket);
    }
    if (client)
        client->close(1000);
}
