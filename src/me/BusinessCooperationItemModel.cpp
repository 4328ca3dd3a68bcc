/*
 * Fills a configuration entry from JSON field by field; the JSON keys equal the member names, and
 * the numeric fields are read with toInt().
 */
#include "me/BusinessCooperationItemModel.h"

#include "platform/core/Json.h"

BusinessCooperationItemModel BusinessCooperationItemModel::initFromJSON(const Json& json)
{
    BusinessCooperationItemModel m;
    m.code = json["code"].string();
    m.id = json["id"].toInt();
    m.imageUrl = json["imageUrl"].string();
    m.key = json["key"].string();
    m.parentId = json["parentId"].toInt();
    m.platform = json["platform"].toInt();
    m.title = json["title"].string();
    m.value = json["value"].string();
    return m;
}
