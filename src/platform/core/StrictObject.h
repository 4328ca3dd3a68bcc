#pragma once

#include "platform/core/NumberRange.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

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
        // Exact when the value holds an integer; a fraction or a number
        // outside the 64-bit range fails.
        const std::optional<qint64> i = truncatedInt64(v);
        if (!i || static_cast<double>(*i) != v.toDouble())
            return fail<qint64>();
        return *i;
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
