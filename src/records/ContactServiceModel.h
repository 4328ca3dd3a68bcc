#pragma once

#include <QString>

class Json;

// One entry of the account server's contact list (HomeApi::contactList).
struct ContactServiceModel {
    qint64 chatType = 0;
    QString icon;
    qint64 id = 0;
    bool isPic = false;
    QString title;
    qint64 type = 0; // the contact list keeps the entries of type 2
    QString value; // an e-mail address, a chat id or a picture address

    // Missing or mistyped values read as 0, "" or false.
    static ContactServiceModel initFromJSON(const Json& json);

    bool operator==(const ContactServiceModel&) const = default;
};
