#pragma once

#include "platform/core/NumberRange.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// Strict reading of a stored record: every key must be present with the
// expected kind, otherwise ok() turns false and the record is undecodable.
// Unknown keys are ignored.
class StrictObject {
public:
    explicit StrictObject(const QJsonValue& value)
        : m_object(value.toObject())
        , m_ok(value.isObject())
    {
    }

    bool ok() const { return m_ok; }

    QString text(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isString())
            return fail<QString>();
        return v.toString();
    }
    qint64 integer(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isDouble())
            return fail<qint64>();
        // A value that holds an integer reads exactly: through a double, one
        // beyond 2^53 would come back as a different number.
        const QVariant exact = v.toVariant();
        if (exact.typeId() == QMetaType::LongLong)
            return exact.toLongLong();
        // Outside the 64-bit range (1e62, inf) or with a fraction it is not
        // an integer.
        const double d = v.toDouble();
        const std::optional<qint64> whole = truncatedInt64(d);
        if (!whole || d != static_cast<double>(*whole))
            return fail<qint64>();
        return *whole;
    }
    double number(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isDouble())
            return fail<double>();
        return v.toDouble();
    }
    bool flag(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isBool())
            return fail<bool>();
        return v.toBool();
    }
    QJsonArray array(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isArray())
            return fail<QJsonArray>();
        return v.toArray();
    }
    QJsonObject object(const QString& key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isObject())
            return fail<QJsonObject>();
        return v.toObject();
    }
    bool has(const QString& key) const { return m_object.contains(key) && !m_object.value(key).isNull(); }

private:
    template <class T> T fail()
    {
        m_ok = false;
        return T();
    }
    QJsonObject m_object;
    bool m_ok;
};
