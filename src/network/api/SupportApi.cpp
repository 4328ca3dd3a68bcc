/*
 * Starts the support calls, each with its path taken from one function; only the picture upload
 * reads the reply before the caller sees it.
 */
#include "network/api/SupportApi.h"

#include "network/api/ApiRequest.h"

QString SupportApi::uploadAssetPath()
{
    return QStringLiteral("/api/Upload/UploadFileForAsset");
}

QString SupportApi::addMessagePath()
{
    return QStringLiteral("/api/message/AddMessage");
}

QString SupportApi::sysConfigPath()
{
    return QStringLiteral("/api/sysconfig/getbycode");
}

void SupportApi::uploadAsset(FNetworkTool& network, const QImage& image, AddressCompletion completion)
{
    // The completion moves into the lambda, which lives as long as the upload. It is invoked
    // without a check, so it must not be empty.
    network.uploadImage(uploadAssetPath(), image, QJsonObject(),
        [completion = std::move(completion)](FResponseStatus status, const Json& reply, const QString& message) {
            // The status passes unchanged even when the address is empty, so callers test both.
            completion(status, FNetworkTool::uploadedAddress(reply), message);
        });
}

void SupportApi::addMessage(FNetworkTool& network, const QJsonObject& body, FCompletion completion)
{
    ApiRequest::post(network, addMessagePath(), body, std::move(completion));
}

void SupportApi::sysConfig(FNetworkTool& network, const QString& code, FCompletion completion)
{
    ApiRequest::get(network, sysConfigPath(), QJsonObject { { QStringLiteral("code"), code } }, std::move(completion));
}
