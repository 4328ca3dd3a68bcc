#pragma once

#include "platform/core/Json.h"
#include "platform/core/StrictObject.h"
#include "records/FieldCodec.h"
#include "records/RecordField.h"

#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <tuple>

// Reads and writes any record from its field table (RecordField.h).
namespace RecordCoder {

// The stored form: every field's key must be present with its kind (an
// optional field may be missing or null), else there is no record. Keys the
// record does not know are ignored.
template <CodedRecord R> std::optional<R> decode(const QJsonValue& value)
{
    StrictObject object(value);
    R record;
    bool nestedOk = true;
    std::apply(
        [&](const auto&... field) {
            ((nestedOk = FieldCodec<typename std::decay_t<decltype(field)>::Value>::read(
                             object, field.codingKey(), record.*field.member)
                     && nestedOk),
                ...);
        },
        R::fields());
    if (!object.ok() || !nestedOk)
        return std::nullopt;
    return record;
}

// A service message: members whose key holds a value of their kind take it,
// the others keep the value a new record has.
template <CodedRecord R> R decodeLenient(const QJsonObject& object)
{
    R record;
    std::apply(
        [&](const auto&... field) {
            (FieldCodec<typename std::decay_t<decltype(field)>::Value>::readLenient(
                 object.value(field.codingKey()), record.*field.member),
                ...);
        },
        R::fields());
    return record;
}

// A record from the server's reply, each field under its reply key through
// the lenient accessor of its kind; never fails.
template <CodedRecord R> R decodeReply(const Json& json)
{
    R record;
    std::apply(
        [&](const auto&... field) {
            (FieldCodec<typename std::decay_t<decltype(field)>::Value>::readReply(
                 json[field.replyKey()], record.*field.member),
                ...);
        },
        R::fields());
    return record;
}

// The stored form: one member per field under its coding key.
template <CodedRecord R> QJsonObject encode(const R& record)
{
    QJsonObject object;
    std::apply(
        [&](const auto&... field) {
            (FieldCodec<typename std::decay_t<decltype(field)>::Value>::write(
                 object, field.codingKey(), record.*field.member),
                ...);
        },
        R::fields());
    return object;
}

}
