/*
 * Sends a picture for translation, with the languages in the address and no body parameters.
 */
#include "network/api/PictureApi.h"

#include <QJsonObject>
#include <QUrl>

// Encoding keeps a code from breaking the query: "a&b" goes out as "a%26b". The encoded text is
// ASCII, so fromLatin1 loses nothing.
QString PictureApi::translatePath(const QString& from, const QString& to)
{
    return QStringLiteral("/api/Translation/BaiduTanslation?from=") + QString::fromLatin1(QUrl::toPercentEncoding(from))
        + QStringLiteral("&to=") + QString::fromLatin1(QUrl::toPercentEncoding(to)) + QStringLiteral("&paste=1&type=5");
}

void PictureApi::translate(FNetworkTool& network, const QImage& picture, const QString& from, const QString& to,
    qint64 maxBytes, FCompletion completion)
{
    network.uploadImage(translatePath(from, to), picture, QJsonObject(), std::move(completion), maxBytes);
}
