/*
 * Sends requests through the shared network client and sorts what comes back: the node list and
 * the switches go into the settings, while the user refresh, the banners and a newer version are
 * passed on as signals. A reply may arrive after this object is deleted, so the callbacks hold a
 * QPointer and test it before touching anything. The start-up requests and the version check share
 * no state beyond the settings reference.
 */
#include "home/StartupSync.h"

#include "network/FNetworkTool.h"
#include "network/api/HomeApi.h"
#include "network/api/UserRecordRefresh.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/SecretNodeList.h"
#include "records/SystemSysSwitchModel.h"
#include "records/UserSession.h"

#include <QPointer>

StartupSync::StartupSync(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

void StartupSync::start()
{
    QPointer<StartupSync> self(this);
    UserRecordRefresh::refresh(FNetworkTool::shared(), UserSession::shared(), this, [self](bool stored) {
        if (self)
            emit self->userRefreshed(stored);
    });
    // Comes before the request goes out, so a reply is already expected when storeStartupReply
    // runs.
    SecretNodeList::expectStartupReply();
    HomeApi::defaultNodeList(FNetworkTool::shared(), [self](FResponseStatus status, const Json& json, const QString&) {
        if (self && status == FResponseStatus::success)
            SecretNodeList::storeStartupReply(self->m_defaults, json);
    });
    HomeApi::bannerList(FNetworkTool::shared(), [self](FResponseStatus status, const Json& json, const QString&) {
        if (!self)
            return;
        QList<HomeBannerModel> banners;
        if (status == FResponseStatus::success) {
            for (const Json& entry : json["result"].array())
                banners.append(parseHomeBanner(entry));
        }
        // Emitted after a failure too, with false and an empty list, so the receiver hears of
        // either outcome.
        emit self->bannersLoaded(status == FResponseStatus::success, banners);
    });
    HomeApi::sysSwitch(FNetworkTool::shared(), [self](FResponseStatus status, const Json& json, const QString&) {
        if (self && status == FResponseStatus::success)
            SystemSysSwitchModel::store(self->m_defaults, SystemSysSwitchModel::initFromJSON(json["result"]));
    });
}

void StartupSync::checkVersion()
{
    QPointer<StartupSync> self(this);
    HomeApi::version(FNetworkTool::shared(), [self](FResponseStatus status, const Json& json, const QString&) {
        if (!self || status != FResponseStatus::success)
            return;
        const VersionModel model = parseVersionModel(json["result"]);
        if (model.enable && model.isNewerThanRunning())
            emit self->newerVersion(model);
    });
}
