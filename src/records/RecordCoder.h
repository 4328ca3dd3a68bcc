#pragma once

#include "platform/core/Json.h"
#include "platform/core/StrictObject.h"
#include "records/FieldCodec.h"
#include "records/RecordField.h"

#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <tuple>
#include <type_traits>

// Reads and writes any record from its field table (RecordField.h).
namespace RecordCoder {

// The codec of one field's value type.
template <typename Field> using CodecOf = FieldCodec<typename std::remove_cvref_t<Field>::Value>;

// Calls fn(field) for each field of the record's table, in table order.
template <CodedRecord R, typename Fn> void forEachField(Fn&& fn)
{
    std::apply([&](const auto&... field) { (fn(field), ...); }, R::fields());
}

// The stored form: every field's key must be present with its kind (an
// optional field may be missing or null), else there is no record. Keys the
// record does not know are ignored.
template <CodedRecord R> std::optional<R> decode(const QJsonValue& value)
{
    StrictObject object(value);
    R record;
    bool nestedOk = true;
    forEachField<R>([&](const auto& field) {
        nestedOk = CodecOf<decltype(field)>::read(object, field.codingKey(), record.*field.member) && nestedOk;
    });
    if (!object.ok() || !nestedOk)
        return std::nullopt;
    return record;
}

// A service message: members whose key holds a value of their kind take it,
// the others keep the value a new record has.
template <CodedRecord R> R decodeLenient(const QJsonObject& object)
{
    R record;
    forEachField<R>([&](const auto& field) {
        CodecOf<decltype(field)>::readLenient(object.value(field.codingKey()), record.*field.member);
    });
    return record;
}

// A record from the server's reply, each field under its reply key through
// the lenient accessor of its kind; never fails.
template <CodedRecord R> R decodeReply(const Json& json)
{
    R record;
    forEachField<R>(
        [&](const auto& field) { CodecOf<decltype(field)>::readReply(json[field.replyKey()], record.*field.member); });
    return record;
}

// The stored form: one member per field under its coding key.
template <CodedRecord R> QJsonObject encode(const R& record)
{
    QJsonObject object;
    forEachField<R>(
        [&](const auto& field) { CodecOf<decltype(field)>::write(object, field.codingKey(), record.*field.member); });
    return object;
}

}
