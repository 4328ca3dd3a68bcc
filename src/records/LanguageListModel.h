#pragma once

#include "records/RecordField.h"

#include <QJsonValue>
#include <QString>
#include <optional>
#include <tuple>

class Defaults;
class Json;

// One language a tool can recognise or translate. Each tool keeps its chosen
// languages under fixed keys of its own (PersistKeys, not per user).
struct LanguageListModel {
    QString firstLetters;
    QString name; // display name in the language pop-ups
    QString originalKey; // code for recognition and the source side
    QString translationKey; // code for text translation

    // From one element of a language-list reply; missing keys and nulls give "".
    static LanguageListModel initFromJSON(const Json& json);

    // Stored form and reply keys: all four, required when stored.
    static constexpr auto fields()
    {
        using M = LanguageListModel;
        return std::tuple {
            recordField("firstLetters", &M::firstLetters),
            recordField("name", &M::name),
            recordField("originalKey", &M::originalKey),
            recordField("translationKey", &M::translationKey),
        };
    }

    static std::optional<LanguageListModel> fromJson(const QJsonValue& value);
    QJsonValue toJson() const;

    // The record under one of the per-tool language keys, or none.
    static std::optional<LanguageListModel> stored(const Defaults& defaults, const QString& key);
    static void store(Defaults& defaults, const QString& key, const std::optional<LanguageListModel>& language);

    bool operator==(const LanguageListModel&) const = default;
};
