#pragma once

#include <QList>
#include <QString>

class Json;

// One user who bound the signed-in user's study card, both texts as the
// server sent them.
struct StudyBringListModel {
    QString account;
    QString bindStudentCodeTime;

    bool operator==(const StudyBringListModel&) const = default;
};

// One page of InviteApi::studyCardUsers: the users in reply
// order, the total number of users ("totalCoues", so spelt by the server)
// and the number of pages.
struct StudyBringList {
    QList<StudyBringListModel> items;
    qint64 total = 0;
    qint64 pages = 0;
};

StudyBringList parseStudyBringList(const Json& result);
