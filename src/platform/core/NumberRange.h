#pragma once

#include <QJsonValue>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// A JSON number (a double) truncated to a 64-bit integer; none when it is not
// finite or lies outside the 64-bit range, where the cast is undefined.
inline std::optional<qint64> truncatedInt64(double value)
{
    // -2^63 and 2^63 are exact in a double; NaN fails both comparisons.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(value);
}

// A JSON value's number as a 64-bit integer: exact when the value holds an
// integer (through a double, one beyond 2^53 would come back as a different
// number), else truncated as above; none when it is no number.
inline std::optional<qint64> truncatedInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    return truncatedInt64(value.toDouble());
}
