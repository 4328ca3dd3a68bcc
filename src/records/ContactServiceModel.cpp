/*
 * Builds a contact entry from a server reply, taking each value through the lenient Json accessor
 * of its member's kind.
 */
#include "records/ContactServiceModel.h"

#include "platform/core/Json.h"

ContactServiceModel ContactServiceModel::initFromJSON(const Json& json)
{
    ContactServiceModel m;
    m.chatType = json["chatType"].toInt();
    m.icon = json["icon"].string();
    m.id = json["id"].toInt();
    m.isPic = json["isPic"].boolean();
    m.title = json["title"].string();
    m.type = json["type"].toInt();
    m.value = json["value"].string();
    return m;
}
