#include "invite/StudyCard.h"

#include "kit/ImageView.h"
#include "network/FNetworkTool.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/QrImage.h"

#include <QJsonObject>

namespace StudyCard {

QString infoPath()
{
    return QStringLiteral("/api/Member/GetStudentCodeInfo");
}

QString userListPath()
{
    return QStringLiteral("/api/Member/GetStudentCodeUserList");
}

QString bindPath()
{
    return QStringLiteral("/api/InvitationCode/UserCode");
}

QString sysConfigPath()
{
    return QStringLiteral("/api/sysconfig/getbycode");
}

QString studyCardShareLink(const QString& studentCode)
{
    return QStringLiteral("http://") + Endpoints::instance().h5ShareHost + QStringLiteral("/#/?studentCode=")
        + studentCode;
}

QImage qrCodeImage(const QString& text, int side)
{
    return QrImage::make(text, side);
}

void showQRCode(ImageView* view, const QString& text, int side)
{
    if (!view)
        return;
    const QImage image = qrCodeImage(text, side);
    // A code that cannot be made leaves no stale code of another text.
    if (image.isNull())
        view->clear();
    else
        view->setImage(image);
}

std::optional<QString> websiteAddress(const Json& reply)
{
    const QList<Json> entries = reply["result"].array();
    if (entries.isEmpty())
        return std::nullopt;
    return entries.first()["value"].string();
}

void get(QObject* owner, const QString& path, const QJsonObject& params, std::function<void(const Json&)> onSuccess)
{
    QPointer<QObject> guard(owner);
    FNetworkTool::shared().request(path, QStringLiteral("GET"), params,
        [guard, onSuccess = std::move(onSuccess)](FResponseStatus status, const Json& json, const QString&) {
            // Other outcomes were reported by the client itself.
            if (!guard || status != FResponseStatus::success)
                return;
            onSuccess(json);
        });
}

void requestInfo(QObject* owner, std::function<void(const Json&)> onSuccess)
{
    get(owner, infoPath(), {}, std::move(onSuccess));
}

void requestUserList(QObject* owner, int pageIndex, int pageSize, std::function<void(const Json&)> onSuccess)
{
    get(owner, userListPath(),
        QJsonObject { { QStringLiteral("pageIndex"), pageIndex }, { QStringLiteral("pageSize"), pageSize } },
        std::move(onSuccess));
}

void requestBind(QObject* owner, const QString& code, std::function<void(const Json&)> onSuccess)
{
    get(owner, bindPath(), QJsonObject { { QStringLiteral("code"), code } }, std::move(onSuccess));
}

void requestWebsite(QObject* owner, std::function<void(const Json&)> onSuccess)
{
    get(owner, sysConfigPath(), QJsonObject { { QStringLiteral("code"), QStringLiteral("WEBSITE") } },
        std::move(onSuccess));
}

}
