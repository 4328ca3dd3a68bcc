#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Lenient JSON reader with dynamic access. Missing keys and indexes give an
// undefined value; the accessors convert where that makes sense and give an
// empty value otherwise. Any JSON value is accepted at the top level.
class Json {
public:
    Json() = default;
    Json(const QJsonValue& value)
        : m_value(value)
    {
    }
    Json(const QJsonObject& object)
        : m_value(object)
    {
    }
    Json(const QJsonArray& array)
        : m_value(array)
    {
    }

    // Parses any JSON text, scalars at the top level included. On failure
    // the result is undefined and *ok is false.
    static Json parse(const QByteArray& text, bool* ok = nullptr);

    Json operator[](const QString& key) const;
    Json operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }
    Json operator[](int index) const;

    bool exists() const { return !m_value.isUndefined(); }
    bool isNull() const { return m_value.isNull() || m_value.isUndefined(); }
    bool isObject() const { return m_value.isObject(); }
    bool isArray() const { return m_value.isArray(); }
    bool isString() const { return m_value.isString(); }
    bool isNumber() const { return m_value.isDouble(); }
    bool isBool() const { return m_value.isBool(); }

    // Text: strings as they are, numbers in their shortest form (integral
    // numbers without a fraction), Booleans "true"/"false", anything else "".
    QString string() const;
    // Integer: numbers truncated, numeric text parsed strictly, Booleans 1/0, else 0.
    qint64 toInt() const;
    double toDouble() const;
    // Boolean: true, a non-zero number, or the text "true"/"yes"/"1" in any case.
    bool boolean() const;
    // Elements of an array; empty for anything else.
    QList<Json> array() const;
    QJsonObject object() const { return m_value.toObject(); }
    QJsonArray jsonArray() const { return m_value.toArray(); }
    const QJsonValue& value() const { return m_value; }
    int count() const;

    // Compact JSON text of the value ("" for undefined).
    QByteArray compact() const;

    static QString numberText(double value);

private:
    QJsonValue m_value = QJsonValue(QJsonValue::Undefined);
};
