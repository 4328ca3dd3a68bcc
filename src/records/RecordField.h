#pragma once

#include <QString>
#include <tuple>

// One entry of a record's field table: the coding key under which the member
// is stored, and the member. A record lists its fields once, in the order it
// writes them:
//
//     static constexpr auto fields()
//     {
//         using M = LanguageListModel;
//         return std::tuple{recordField("firstLetters", &M::firstLetters), ...};
//     }
//
// and RecordCoder reads and writes it from that table, so a key is spelt in
// one place only. The member's type picks the reading and writing rules
// (FieldCodec); an optional member is written only when it holds a value.
template <class R, class V> struct RecordField {
    using Record = R;
    using Value = V;

    const char* key;
    V R::*member;
    // The key of this field in the server's replies, when it differs from
    // the coding key (null: the same).
    const char* serverKey = nullptr;

    // The same field, read from replies under another key.
    constexpr RecordField inRepliesAs(const char* replyKey) const
    {
        RecordField f = *this;
        f.serverKey = replyKey;
        return f;
    }

    QString codingKey() const { return QString::fromLatin1(key); }
    QString replyKey() const { return QString::fromLatin1(serverKey ? serverKey : key); }
};

template <class R, class V> constexpr RecordField<R, V> recordField(const char* key, V R::*member)
{
    return RecordField<R, V> { key, member };
}

// A type with a field table.
template <class R>
concept CodedRecord = requires
{
    R::fields();
};
