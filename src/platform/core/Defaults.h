#pragma once

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The user defaults: one JSON document in the user's config folder, written
// atomically (a temporary file renamed over the old one), readable by the
// owner only. Plain keys hold strings; records and lists are stored as JSON
// objects and arrays under their keys. Secrets are not kept here but in
// SecretStore (the signed-in session's owner decides what falls back to this
// file).
//
// A file that is not a JSON object is never overwritten: it is renamed aside
// with the moment it was found ("defaults.json.damaged-20240501-101500"),
// and the program runs on defaults; keptAsidePath() tells the start-up where
// it went. When it cannot be renamed, it stays where it is and nothing is
// written over it for the rest of the run.
//
// A change that cannot be written (a full disk, a read-only folder) leaves
// the file as it was; the change holds for this run, the setter returns
// false and writeFailed tells it once, until a write succeeds again.
//
// A large value in the file (a list an earlier version kept here, say) is
// held as the text it was read as until something asks for it: the start
// does not read it, and a write puts the same text back. A large file is
// mapped rather than copied into memory (the file is only ever replaced by a
// rename, never written in place, so the mapped text does not change). Whoever moves such
// a value out of the file reads heldText() on another thread, and may hold
// the writes meanwhile (holdWrites), so that a change of a small setting
// does not rewrite the large value on the GUI thread.
class Defaults : public QObject {
    Q_OBJECT
public:
    Defaults();

    // Plain string keys.
    std::optional<QString> string(const QString& key);
    bool setString(const QString& key, const QString& value);
    bool remove(const QString& key);
    bool contains(const QString& key);

    // Raw stored values (records and lists).
    QJsonValue value(const QString& key) const;
    // False when the file could not be written (the value holds in memory).
    bool setValue(const QString& key, const QJsonValue& value);

    // Records: T provides static std::optional<T> fromJson(const QJsonValue&)
    // (strict: every key present with its kind) and QJsonValue toJson() const.
    template <class T> std::optional<T> record(const QString& key) const
    {
        const QJsonValue stored = value(key);
        if (stored.isUndefined())
            return std::nullopt;
        return T::fromJson(stored);
    }
    template <class T> bool setRecord(const QString& key, const std::optional<T>& record)
    {
        if (!record)
            return remove(key);
        return setValue(key, record->toJson());
    }
    // The elements of a stored list that decode, in stored order; an element
    // that does not decode is left out (and stays stored as it is).
    template <class T> QList<T> list(const QString& key) const
    {
        QList<T> out;
        const QJsonValue stored = value(key);
        if (!stored.isArray())
            return out;
        for (const QJsonValue& element : stored.toArray()) {
            if (std::optional<T> item = T::fromJson(element))
                out.append(std::move(*item));
        }
        return out;
    }
    // Adds one record at the end of the stored list, every element already
    // stored kept as it is (a stored value that is not a list is replaced).
    template <class T> bool appendToList(const QString& key, const T& item)
    {
        const QJsonValue stored = value(key);
        QJsonArray array = stored.isArray() ? stored.toArray() : QJsonArray();
        array.append(item.toJson());
        return setValue(key, array);
    }
    template <class T> bool setList(const QString& key, const QList<T>& items)
    {
        QJsonArray array;
        for (const T& item : items)
            array.append(item.toJson());
        return setValue(key, array);
    }

    // Every stored key.
    QStringList keys() const;

    // The text of a large value as the file holds it, while nothing has read
    // it (value() reads it), and what keeps that text: any thread may read
    // it while a copy of this lives.
    struct HeldText {
        QByteArrayView text;
        std::shared_ptr<const void> owner;
    };
    // None for a key whose value is not held.
    std::optional<HeldText> heldText(const QString& key) const;
    // While held, changes stay in memory (the setters return true) and reach
    // the file once the last hold is released; a write that fails then is
    // told through writeFailed. Holds nest.
    void holdWrites();
    void releaseWrites();
    // A held value's text read as the value it holds (any thread); undefined
    // when it does not read.
    static QJsonValue valueOfText(QByteArrayView text);

    // Re-reads the file (tests change XDG_CONFIG_HOME between cases).
    void reload();
    QString filePath() const;
    // Where the file that did not read at the last load now is (its new
    // name, or its own when it could not be moved); empty when it read.
    QString keptAsidePath() const { return m_keptAside; }

signals:
    // The file could not be written (errno in `error`); sent at the first
    // failure after a write that succeeded.
    void writeFailed(const QString& path, int error);

private:
    bool save();
    void load();
    bool loadLarge(QByteArrayView bytes, const std::shared_ptr<const void>& owner);
    void keepAside();
    QByteArray text() const;

    // The values read from the file; the large ones held as their text, read
    // into m_data when first asked for.
    mutable QJsonObject m_data;
    mutable QMap<QString, HeldText> m_held;
    // Held values whose text did not read: kept as they are.
    mutable QSet<QString> m_unreadable;
    int m_holds = 0;
    bool m_unsaved = false;
    QString m_path;
    QString m_keptAside;
    // False once a file that did not read could not be moved aside.
    bool m_writable = true;
    bool m_failing = false;
};
