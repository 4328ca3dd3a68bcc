/*
 * Turns one reply page into a StudyBringList: entries in reply order, with both totals read from
 * beside the "items" list.
 */
#include "invite/StudyBringListModel.h"

#include "platform/core/Json.h"

StudyBringList parseStudyBringList(const Json& result)
{
    StudyBringList list;
    for (const Json& item : result["items"].array())
        list.items.append(StudyBringListModel { item["account"].string(), item["bindStudentCodeTime"].string() });
    list.total = result["totalCoues"].toInt();
    list.pages = result["totalPages"].toInt();
    return list;
}
