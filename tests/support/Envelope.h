#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace TestReply {

// The account server's reply envelope with "isSucceed" as a string, as the
// service may send it (the client reads both that and a JSON bool): an empty
// message on success, the given message on failure, and "result" only when
// there is one.
inline QJsonObject envelope(bool ok, const QJsonValue& result = QJsonValue(QJsonValue::Undefined),
    const QString& failure = QStringLiteral("参数错误"))
{
    QJsonObject o { { "isSucceed", ok ? "true" : "false" }, { "message", ok ? QString() : failure } };
    if (!result.isUndefined())
        o.insert("result", result);
    return o;
}

}
