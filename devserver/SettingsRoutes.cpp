/*
 * Answers the list of service nodes from the seed, with each node's key encrypted on the way out.
 */
#include "SettingsRoutes.h"

#include "DevCrypto.h"
#include "DevState.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>

void SettingsRoutes::install(Router& router, DevState& state, const DevCrypto& crypto)
{
    router.add("GET", "/api/SecretKey/GetList", Router::Access::User, [&state, &crypto](RequestContext&) {
        QJsonArray out;
        for (const QJsonValue& v : state.seedValue("serviceNodeChoices").toArray()) {
            // This is a copy, so the seed keeps its plain key and later calls do not encrypt
            // twice.
            QJsonObject node = v.toObject();
            node.insert("key", crypto.encrypt(node.value("key").toString()));
            out.append(node);
        }
        return HttpResponse::ok(out);
    });
}
