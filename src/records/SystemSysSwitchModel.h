#pragma once

#include "records/RecordField.h"

#include <QJsonValue>
#include <optional>
#include <tuple>

class Defaults;
class Json;

// The feature switches the server sends at start-up; one record for the
// installation, stored under "systemSwitch".
struct SystemSysSwitchModel {
    qint64 gjModel = 0; // 2: the operator's streaming recogniser; else the cloud service
    qint64 huaweiOpen = 0; // kept as received
    qint64 marketPage = 0; // kept as received
    qint64 txtModel = 0; // kept as received

    // From the "result" object of the switch reply; missing keys and nulls give 0.
    static SystemSysSwitchModel initFromJSON(const Json& json);

    // Stored form and reply keys: all four, required when stored.
    static constexpr auto fields()
    {
        using M = SystemSysSwitchModel;
        return std::tuple {
            recordField("gjModel", &M::gjModel),
            recordField("huaweiOpen", &M::huaweiOpen),
            recordField("marketPage", &M::marketPage),
            recordField("txtModel", &M::txtModel),
        };
    }

    static std::optional<SystemSysSwitchModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    // The record under "systemSwitch", or none.
    static std::optional<SystemSysSwitchModel> stored(const Defaults& defaults);
    static void store(Defaults& defaults, const std::optional<SystemSysSwitchModel>& record);

    // Whether the interpreting window's second translation type runs on the
    // operator's recogniser (a stored record with gjModel 2).
    static bool usesOperatorRecognizer(const std::optional<SystemSysSwitchModel>& record);

    bool operator==(const SystemSysSwitchModel&) const = default;
};
