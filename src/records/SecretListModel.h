#pragma once

#include "records/RecordField.h"

#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

class Json;
struct Endpoints;

// One service node sent by the server: a key of a speech or translation
// service and the place it belongs to.
//
// The key travels and rests in the server's encrypted form: `encryptedKey`
// is what the server sent and what is stored; key() is its decryption under
// the endpoints' key (empty when it does not decrypt). Writers store records
// back with the encrypted text unchanged.
struct SecretListModel {
    QString area; // region of the cloud speech service
    QString enName; // English name
    qint64 isHeight = 0; // 0 super-precision node, 1 general high-precision node
    QString name; // display name
    qint64 platform = 0; // kept as received
    qint64 target = 0; // 1: the operator's own services
    qint64 local = 0; // 0 mainland hosts, else the alternative hosts
    QString encryptedKey; // "key" as the server sent it

    // The decrypted service key, or "".
    QString key(const Endpoints& endpoints) const;

    // From one element of a node-list reply; never fails.
    static SecretListModel initFromJSON(const Json& json);

    // Stored form and reply keys: the eight keys, "key" holding the encrypted text.
    static constexpr auto fields()
    {
        using M = SecretListModel;
        return std::tuple {
            recordField("area", &M::area),
            recordField("enName", &M::enName),
            recordField("isHeight", &M::isHeight),
            recordField("key", &M::encryptedKey),
            recordField("name", &M::name),
            recordField("platform", &M::platform),
            recordField("target", &M::target),
            recordField("local", &M::local),
        };
    }

    static std::optional<SecretListModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    bool operator==(const SecretListModel&) const = default;
};
