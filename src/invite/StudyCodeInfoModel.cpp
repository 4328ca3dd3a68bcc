/*
 * Reads the card number and its count of bound users from a reply's "result" object.
 */
#include "invite/StudyCodeInfoModel.h"

#include "platform/core/Json.h"

StudyCodeInfoModel parseStudyCodeInfo(const Json& result)
{
    StudyCodeInfoModel model;
    model.childCount = result["childCount"].toInt();
    model.studentCode = result["studentCode"].string();
    return model;
}
