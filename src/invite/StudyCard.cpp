/*
 * Gathers what the study-card views share: building the share link, drawing QR codes, and the
 * server calls. Each call names its owner to the network client and wraps the caller's handler in
 * whileOwned, which drops the reply if it failed or the owner is gone.
 */
#include "invite/StudyCard.h"

#include "kit/ImageView.h"
#include "network/FNetworkTool.h"
#include "network/api/AccountApi.h"
#include "network/api/InviteApi.h"
#include "network/api/SupportApi.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/QrImage.h"

#include <QJsonObject>

namespace StudyCard {

QString studyCardShareLink(const Endpoints& endpoints, const QString& studentCode)
{
    // Everything from "#" on is the URL's fragment, which a browser does not send to the server.
    return QStringLiteral("http://") + endpoints.h5ShareHost + QStringLiteral("/#/?studentCode=") + studentCode;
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
    // A list with at least one entry gives an engaged optional, even if its text is empty, so
    // callers need to check the text as well.
    return entries.first()["value"].string();
}

namespace {

    FCompletion whileOwned(QObject* owner, std::function<void(const Json&)> onSuccess)
    {
        // The guard turns null when the owner is destroyed, so a late reply cannot run a handler
        // that captured it. A null owner means the handler does not run at all.
        QPointer<QObject> guard(owner);
        return [guard, onSuccess = std::move(onSuccess)](FResponseStatus status, const Json& json, const QString&) {
            // Other outcomes were reported by the client itself.
            if (!guard || status != FResponseStatus::success)
                return;
            onSuccess(json);
        };
    }

}

void requestInfo(FNetworkTool& network, QObject* owner, std::function<void(const Json&)> onSuccess)
{
    // This has to be a named variable: it lives until the function returns and so spans the
    // request below, whereas a temporary would be gone before the request starts.
    const FNetworkTool::AskedBy asking(owner);
    InviteApi::studyCardInfo(network, whileOwned(owner, std::move(onSuccess)));
}

void requestUserList(
    FNetworkTool& network, QObject* owner, int pageIndex, int pageSize, std::function<void(const Json&)> onSuccess)
{
    const FNetworkTool::AskedBy asking(owner);
    InviteApi::studyCardUsers(network, pageIndex, pageSize, whileOwned(owner, std::move(onSuccess)));
}

void requestBind(FNetworkTool& network, QObject* owner, const QString& code, std::function<void(const Json&)> onSuccess)
{
    const FNetworkTool::AskedBy asking(owner);
    AccountApi::bindInvitationCode(network, code, whileOwned(owner, std::move(onSuccess)));
}

void requestWebsite(FNetworkTool& network, QObject* owner, std::function<void(const Json&)> onSuccess)
{
    const FNetworkTool::AskedBy asking(owner);
    SupportApi::sysConfig(network, QStringLiteral("WEBSITE"), whileOwned(owner, std::move(onSuccess)));
}

}
