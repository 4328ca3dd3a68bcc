#pragma once

#include "me/BusinessCooperationItemModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class FNetworkTool;
class Json;

// The configuration groups of the account server: "CONTACT" (the four
// business-cooperation contacts, then the customer-service contact) and
// "WEBSITE" (the product web site address). Every use asks anew; nothing is
// kept.
namespace SysConfigRequest {
inline QString contactCode()
{
    return QStringLiteral("CONTACT");
}
inline QString websiteCode()
{
    return QStringLiteral("WEBSITE");
}

// GET the group through the REST client; onSuccess runs with the reply
// envelope only when the call succeeded and the owner still exists (the
// REST client reports the rest).
void fetch(
    FNetworkTool& network, const QString& code, QObject* owner, std::function<void(const Json& reply)> onSuccess);

// The entries of a reply in reply order; no "result" array reads as empty.
QList<BusinessCooperationItemModel> entries(const Json& reply);
// The first entry's "value" ("" when it has none); nothing for an empty list.
std::optional<QString> websiteAddress(const Json& reply);
}
