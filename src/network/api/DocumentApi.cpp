/*
 * Sends a document off for translation and asks for the state of the resulting job. The job id
 * from the upload's reply is what the caller passes to status().
 */
#include "network/api/DocumentApi.h"

#include "network/api/ApiRequest.h"

#include <QJsonObject>
#include <QUrl>

QString DocumentApi::uploadPath(const QString& source, const QString& to)
{
    // Source "a&b" with target "en" gives "?source=a%26b&to=en".
    return QStringLiteral("/api/Translation/DocumentUpload?source=")
        + QString::fromLatin1(QUrl::toPercentEncoding(source)) + QStringLiteral("&to=")
        + QString::fromLatin1(QUrl::toPercentEncoding(to));
}

QString DocumentApi::statusPath()
{
    return QStringLiteral("/api/Translation/DocumentStatus");
}

void DocumentApi::upload(FNetworkTool& network, const QString& source, const QString& to, const QByteArray& data,
    const QString& fileName, const QString& mimeType, FCompletion completion)
{
    // The parameters stay empty because both codes already travel in the path's query.
    network.uploadFile(uploadPath(source, to), data, fileName, mimeType, QJsonObject(), std::move(completion));
}

void DocumentApi::status(FNetworkTool& network, const QString& jobId, FCompletion completion)
{
    ApiRequest::get(network, statusPath(), QJsonObject { { QStringLiteral("id"), jobId } }, std::move(completion));
}
