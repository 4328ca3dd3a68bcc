/*
 * Parses JSON with Qt's document classes and reads the resulting value leniently. A lookup returns
 * a new Json, undefined when the kind, key or index does not fit, so lookups can be chained and
 * checked once at the end. The converters switch on the type of the stored value, and no method
 * here changes the value it is called on.
 */
#include "platform/core/Json.h"

#include "platform/core/NumberRange.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <charconv>
#include <cmath>

Json Json::parse(const QByteArray& text, bool* ok)
{
    // QJsonDocument only takes objects and arrays; wrap the text in an array
    // so that scalars parse too.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text).append(']');
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    // The size check rejects text that only becomes valid through the wrapping: empty text gives
    // [] with no element, and 1,2 gives [1,2] with two.
    const bool good = error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1;
    if (ok)
        *ok = good;
    if (!good)
        return Json();
    return Json(doc.array().at(0));
}

Json Json::operator[](const QString& key) const
{
    if (!m_value.isObject())
        return Json();
    // A named copy, because the iterator below points into it and must not outlive it.
    const QJsonObject object = m_value.toObject();
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        return Json();
    return Json(it.value());
}

Json Json::operator[](int index) const
{
    if (!m_value.isArray())
        return Json();
    const QJsonArray array = m_value.toArray();
    if (index < 0 || index >= array.size())
        return Json();
    return Json(array.at(index));
}

QString Json::numberText(double value)
{
    // The bound keeps the cast within qint64, which ends near 9.22e18. So 3.0 gives "3", while
    // 1e18 itself goes on to to_chars.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e18)
        return QString::number(static_cast<qint64>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from its end pointer.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString Json::string() const
{
    switch (m_value.type()) {
    case QJsonValue::String:
        return m_value.toString();
    case QJsonValue::Double:
        return numberText(m_value.toDouble());
    case QJsonValue::Bool:
        return m_value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

qint64 Json::toInt() const
{
    switch (m_value.type()) {
    case QJsonValue::Double:
        return truncatedInt64(m_value).value_or(0);
    case QJsonValue::String: {
        bool ok = false;
        const qint64 v = m_value.toString().trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    case QJsonValue::Bool:
        return m_value.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

double Json::toDouble() const
{
    switch (m_value.type()) {
    case QJsonValue::Double:
        return m_value.toDouble();
    case QJsonValue::String: {
        bool ok = false;
        const double v = m_value.toString().trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    }
    case QJsonValue::Bool:
        return m_value.toBool() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

bool Json::boolean() const
{
    switch (m_value.type()) {
    case QJsonValue::Bool:
        return m_value.toBool();
    case QJsonValue::Double:
        return m_value.toDouble() != 0.0;
    case QJsonValue::String: {
        const QString s = m_value.toString().trimmed().toLower();
        // Text is matched by word, not by its numeric value: "2" is false although the number 2 is
        // true.
        return s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("1");
    }
    default:
        return false;
    }
}

QList<Json> Json::array() const
{
    QList<Json> out;
    if (!m_value.isArray())
        return out;
    const QJsonArray array = m_value.toArray();
    out.reserve(array.size());
    for (const QJsonValue& v : array)
        out.append(Json(v));
    return out;
}

int Json::count() const
{
    if (m_value.isArray())
        return int(m_value.toArray().size());
    if (m_value.isObject())
        return int(m_value.toObject().size());
    return 0;
}

QByteArray Json::compact() const
{
    // Tested first, because an array would store undefined as null and the result would read
    // "null".
    if (m_value.isUndefined())
        return QByteArray();
    if (m_value.isObject())
        return QJsonDocument(m_value.toObject()).toJson(QJsonDocument::Compact);
    if (m_value.isArray())
        return QJsonDocument(m_value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only objects and arrays, so a scalar is written inside an array and the
    // brackets cut off: true becomes [true], then true again.
    QByteArray text = QJsonDocument(QJsonArray { m_value }).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}
