#pragma once

#include <QList>
#include <QString>

class Json;

// One configuration entry of the account server (SupportApi::sysConfig).
// Only value (and title on the customer-service page) is shown; the other
// fields are carried as the server sends them.
struct BusinessCooperationItemModel {
    QString code;
    qint64 id = 0;
    QString imageUrl;
    QString key;
    qint64 parentId = 0;
    qint64 platform = 0;
    QString title;
    QString value;

    // Never fails: a missing, null or unreadable value gives "" or 0.
    static BusinessCooperationItemModel initFromJSON(const Json& json);

    bool operator==(const BusinessCooperationItemModel&) const = default;
};
