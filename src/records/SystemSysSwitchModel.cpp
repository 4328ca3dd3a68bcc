#include "records/SystemSysSwitchModel.h"

#include "records/PersistKeys.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/StrictObject.h"

#include <QJsonObject>

SystemSysSwitchModel SystemSysSwitchModel::initFromJSON(const Json& json)
{
    SystemSysSwitchModel m;
    m.gjModel = json["gjModel"].toInt();
    m.huaweiOpen = json["huaweiOpen"].toInt();
    m.marketPage = json["marketPage"].toInt();
    m.txtModel = json["txtModel"].toInt();
    return m;
}

std::optional<SystemSysSwitchModel> SystemSysSwitchModel::fromJson(const QJsonValue& value)
{
    StrictObject o(value);
    SystemSysSwitchModel m;
    m.gjModel = o.integer(QStringLiteral("gjModel"));
    m.huaweiOpen = o.integer(QStringLiteral("huaweiOpen"));
    m.marketPage = o.integer(QStringLiteral("marketPage"));
    m.txtModel = o.integer(QStringLiteral("txtModel"));
    if (!o.ok())
        return std::nullopt;
    return m;
}

QJsonValue SystemSysSwitchModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("gjModel"), gjModel},
        {QStringLiteral("huaweiOpen"), huaweiOpen},
        {QStringLiteral("marketPage"), marketPage},
        {QStringLiteral("txtModel"), txtModel},
    };
}

std::optional<SystemSysSwitchModel> SystemSysSwitchModel::stored()
{
    return Defaults::instance().record<SystemSysSwitchModel>(PersistKeys::systemSwitch);
}

void SystemSysSwitchModel::store(const std::optional<SystemSysSwitchModel>& record)
{
    Defaults::instance().setRecord(PersistKeys::systemSwitch, record);
}

bool SystemSysSwitchModel::usesOperatorRecognizer(const std::optional<SystemSysSwitchModel>& record)
{
    return record && record->gjModel == 2;
}
