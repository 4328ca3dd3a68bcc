#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The user defaults: one JSON document in the user's config folder, written
// atomically, readable by the owner only. Plain keys hold strings; records
// and lists are stored as JSON objects and arrays under their keys.
// Secrets are not kept here but in SecretStore (the signed-in session's
// owner decides what falls back to this file).
class Defaults {
public:
    static Defaults& instance();

    // Plain string keys.
    std::optional<QString> string(const QString& key);
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);
    bool contains(const QString& key);

    // Raw stored values (records and lists).
    QJsonValue value(const QString& key) const;
    void setValue(const QString& key, const QJsonValue& value);

    // Records: T provides static std::optional<T> fromJson(const QJsonValue&)
    // (strict: every key present with its kind) and QJsonValue toJson() const.
    template <class T> std::optional<T> record(const QString& key) const
    {
        const QJsonValue stored = value(key);
        if (stored.isUndefined())
            return std::nullopt;
        return T::fromJson(stored);
    }
    template <class T> void setRecord(const QString& key, const std::optional<T>& record)
    {
        if (!record)
            remove(key);
        else
            setValue(key, record->toJson());
    }
    // A list that does not decode as a whole reads as the empty list.
    template <class T> QList<T> list(const QString& key) const
    {
        QList<T> out;
        const QJsonValue stored = value(key);
        if (!stored.isArray())
            return out;
        for (const QJsonValue& element : stored.toArray()) {
            std::optional<T> item = T::fromJson(element);
            if (!item)
                return {};
            out.append(std::move(*item));
        }
        return out;
    }
    template <class T> void setList(const QString& key, const QList<T>& items)
    {
        QJsonArray array;
        for (const T& item : items)
            array.append(item.toJson());
        setValue(key, array);
    }

    // Re-reads the file (tests change XDG_CONFIG_HOME between cases).
    void reload();
    QString filePath() const;

private:
    Defaults();
    void save();
    void load();

    QJsonObject m_data;
    QString m_path;
};
