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

void SupportApi::uploadAsset(const QImage& image, AddressCompletion completion)
{
    FNetworkTool::shared().uploadImage(uploadAssetPath(), image, QJsonObject(),
        [completion = std::move(completion)](FResponseStatus status, const Json& reply, const QString& message) {
            completion(status, FNetworkTool::uploadedAddress(reply), message);
        });
}

void SupportApi::addMessage(const QJsonObject& body, FCompletion completion)
{
    ApiRequest::post(addMessagePath(), body, std::move(completion));
}

void SupportApi::sysConfig(const QString& code, FCompletion completion)
{
    ApiRequest::get(sysConfigPath(), QJsonObject { { QStringLiteral("code"), code } }, std::move(completion));
}
