/*
 * Starts the two study card GETs through ApiRequest and hands the caller's completion on without
 * looking at the reply.
 */
#include "network/api/InviteApi.h"

#include "network/api/ApiRequest.h"

#include <QJsonObject>

void InviteApi::studyCardInfo(FNetworkTool& network, FCompletion completion)
{
    ApiRequest::get(network, QStringLiteral("/api/Member/GetStudentCodeInfo"), QJsonObject(), std::move(completion));
}

void InviteApi::studyCardUsers(FNetworkTool& network, int pageIndex, int pageSize, FCompletion completion)
{
    // Both numbers go out as given; no range is checked here.
    ApiRequest::get(network, QStringLiteral("/api/Member/GetStudentCodeUserList"),
        QJsonObject { { QStringLiteral("pageIndex"), pageIndex }, { QStringLiteral("pageSize"), pageSize } },
        std::move(completion));
}
