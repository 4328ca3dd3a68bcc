/*
 * Decodes the switch record from a reply or from stored JSON, keeps it in the settings, and
 * answers from an optional record which recogniser applies, so the result of stored() can be
 * passed straight on.
 */
#include "records/SystemSysSwitchModel.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "records/PersistKeys.h"
#include "records/RecordCoder.h"

SystemSysSwitchModel SystemSysSwitchModel::initFromJSON(const Json& json)
{
    return RecordCoder::decodeReply<SystemSysSwitchModel>(json);
}

std::optional<SystemSysSwitchModel> SystemSysSwitchModel::fromJson(const QJsonValue& value)
{
    return RecordCoder::decode<SystemSysSwitchModel>(value);
}

QJsonValue SystemSysSwitchModel::toJson() const
{
    return RecordCoder::encode(*this);
}

std::optional<SystemSysSwitchModel> SystemSysSwitchModel::stored(const Defaults& defaults)
{
    return defaults.record<SystemSysSwitchModel>(PersistKeys::systemSwitch);
}

void SystemSysSwitchModel::store(Defaults& defaults, const std::optional<SystemSysSwitchModel>& record)
{
    defaults.setRecord(PersistKeys::systemSwitch, record);
}

bool SystemSysSwitchModel::usesOperatorRecognizer(const std::optional<SystemSysSwitchModel>& record)
{
    // The record is tested before gjModel is read, so having none answers false, just as a gjModel
    // of 0 or 1 does.
    return record && record->gjModel == 2;
}
