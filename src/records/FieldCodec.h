#pragma once

#include "platform/core/Json.h"
#include "platform/core/NumberRange.h"
#include "platform/core/StrictObject.h"
#include "records/RecordField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <limits>
#include <optional>
#include <type_traits>

// How one member type is read and written. Three ways of reading:
// - strict (stored records): through StrictObject, where a missing key or a
//   value of another kind makes the whole record undecodable; read() returns
//   false only for a failure StrictObject does not see (a nested record);
// - lenient (service messages): a value of the member's kind is taken, any
//   other value leaves the member as it is; readLenient() tells which;
// - reply (the server's replies): the lenient Json accessor of the kind.
// write() inserts the member under its key.
template <class V> struct FieldCodec;

namespace RecordCoder {
template <CodedRecord R> std::optional<R> decode(const QJsonValue& value);
template <CodedRecord R> R decodeLenient(const QJsonObject& object);
template <CodedRecord R> QJsonObject encode(const R& record);
}

template <> struct FieldCodec<QString> {
    static bool read(StrictObject& o, const QString& key, QString& out)
    {
        out = o.text(key);
        return true;
    }
    static bool readLenient(const QJsonValue& v, QString& out)
    {
        if (!v.isString())
            return false;
        out = v.toString();
        return true;
    }
    static void readReply(const Json& j, QString& out) { out = j.string(); }
    static void write(QJsonObject& o, const QString& key, const QString& v) { o.insert(key, v); }
};

template <> struct FieldCodec<qint64> {
    static bool read(StrictObject& o, const QString& key, qint64& out)
    {
        out = o.integer(key);
        return true;
    }
    // Fractions are cut off; a number outside the 64-bit range counts as
    // another kind.
    static bool readLenient(const QJsonValue& v, qint64& out)
    {
        const std::optional<qint64> value = truncatedInt64(v);
        if (!value)
            return false;
        out = *value;
        return true;
    }
    static void readReply(const Json& j, qint64& out) { out = j.toInt(); }
    static void write(QJsonObject& o, const QString& key, qint64 v) { o.insert(key, v); }
};

template <> struct FieldCodec<double> {
    static bool read(StrictObject& o, const QString& key, double& out)
    {
        out = o.number(key);
        return true;
    }
    static bool readLenient(const QJsonValue& v, double& out)
    {
        if (!v.isDouble())
            return false;
        out = v.toDouble();
        return true;
    }
    static void readReply(const Json& j, double& out) { out = j.toDouble(); }
    static void write(QJsonObject& o, const QString& key, double v) { o.insert(key, v); }
};

template <> struct FieldCodec<bool> {
    static bool read(StrictObject& o, const QString& key, bool& out)
    {
        out = o.flag(key);
        return true;
    }
    static bool readLenient(const QJsonValue& v, bool& out)
    {
        if (!v.isBool())
            return false;
        out = v.toBool();
        return true;
    }
    static void readReply(const Json& j, bool& out) { out = j.boolean(); }
    static void write(QJsonObject& o, const QString& key, bool v) { o.insert(key, v); }
};

// An integer code declared as an enum: stored as its integer, and read back
// to the same value, named or not, so that a stored code is written back
// exactly as it was; an integer outside the enum's range counts as another
// kind.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    using Int = std::underlying_type_t<E>;
    static std::optional<E> fromInteger(qint64 v)
    {
        if (v < qint64(std::numeric_limits<Int>::min()) || v > qint64(std::numeric_limits<Int>::max()))
            return std::nullopt;
        return static_cast<E>(static_cast<Int>(v));
    }
    static bool read(StrictObject& o, const QString& key, E& out)
    {
        const std::optional<E> value = fromInteger(o.integer(key));
        if (!value)
            return false;
        out = *value;
        return true;
    }
    static bool readLenient(const QJsonValue& v, E& out)
    {
        qint64 integer = 0;
        if (!FieldCodec<qint64>::readLenient(v, integer))
            return false;
        const std::optional<E> value = fromInteger(integer);
        if (!value)
            return false;
        out = *value;
        return true;
    }
    static void readReply(const Json& j, E& out) { out = fromInteger(j.toInt()).value_or(out); }
    static void write(QJsonObject& o, const QString& key, E v) { o.insert(key, qint64(v)); }
};

// A nested record: an object read and written through its own table.
template <CodedRecord R> struct FieldCodec<R> {
    static bool read(StrictObject& o, const QString& key, R& out)
    {
        std::optional<R> nested = RecordCoder::decode<R>(o.object(key));
        if (!nested)
            return false;
        out = std::move(*nested);
        return true;
    }
    static bool readLenient(const QJsonValue& v, R& out)
    {
        if (!v.isObject())
            return false;
        out = RecordCoder::decodeLenient<R>(v.toObject());
        return true;
    }
    static void write(QJsonObject& o, const QString& key, const R& v) { o.insert(key, RecordCoder::encode(v)); }
};

// A list of records: an array of their objects, in list order. One element
// that does not decode makes the list undecodable.
template <CodedRecord R> struct FieldCodec<QList<R>> {
    static bool read(StrictObject& o, const QString& key, QList<R>& out)
    {
        out.clear();
        for (const QJsonValue& element : o.array(key)) {
            std::optional<R> item = RecordCoder::decode<R>(element);
            if (!item)
                return false;
            out.append(std::move(*item));
        }
        return true;
    }
    static void write(QJsonObject& o, const QString& key, const QList<R>& v)
    {
        QJsonArray array;
        for (const R& item : v)
            array.append(RecordCoder::encode(item));
        o.insert(key, array);
    }
};

// A field that may be absent. Stored records: a missing key or null reads as
// none, any other value must be of the inner kind. Written only when present.
template <class V> struct FieldCodec<std::optional<V>> {
    static bool read(StrictObject& o, const QString& key, std::optional<V>& out)
    {
        out.reset();
        if (!o.has(key))
            return true;
        V value {};
        const bool ok = FieldCodec<V>::read(o, key, value);
        out = std::move(value);
        return ok;
    }
    static bool readLenient(const QJsonValue& v, std::optional<V>& out)
    {
        V value {};
        if (!FieldCodec<V>::readLenient(v, value))
            return false;
        out = std::move(value);
        return true;
    }
    static void write(QJsonObject& o, const QString& key, const std::optional<V>& v)
    {
        if (v)
            FieldCodec<V>::write(o, key, *v);
    }
};
