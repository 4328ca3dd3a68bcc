#pragma once

#include <QString>

class Json;

// The signed-in user's study card as InviteApi::studyCardInfo
// returns it: the card number and how many users bound it.
struct StudyCodeInfoModel {
    qint64 childCount = 0;
    QString studentCode;

    bool operator==(const StudyCodeInfoModel&) const = default;
};

// Reads the reply's "result"; a missing, null or non-object value gives 0
// and the empty text.
StudyCodeInfoModel parseStudyCodeInfo(const Json& result);
