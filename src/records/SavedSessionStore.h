#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One user's saved live sessions, as files in the program's data folder:
// <XDG_DATA_HOME>/<program>/sessions/<list key>/, one file per session
// holding its stored element as it is (a record, with its lines under
// "models"; an element that is not a record is held as a one-element
// array), and "index.json", the sessions' heads in stored order: each
// element with an empty "models" and the name of its file under
// "sessionFile" (an element that is not a record with lines keeps only the
// name).
//
// Files are written whole and renamed into place (readable by the owner
// only), a session's file before the index that names it. Only names the
// store made itself are used as file names: an index entry naming anything
// else is not followed.
//
// An index that does not read is kept aside ("index.json.damaged-<time>")
// and rebuilt from the session files, as is a missing one; a session file
// that does not read is kept aside the same way and its session is left out.
//
// The list was once kept in the settings file under the list key: while
// the settings still hold it, any use of the store first moves it here
// (session files, then the index, then the key is removed). The files the
// move writes are named after their contents, so a move that was cut short
// and is done again neither loses nor repeats a session.
class SavedSessionStore {
public:
    // The store of the saved-session list under `listKey` (the settings key
    // the list was kept under: "historys" and the user's id).
    explicit SavedSessionStore(const QString& listKey);

    struct Entry {
        QString file; // the session's file name in the folder
        QJsonObject head; // the index entry: the element, "models" empty, and the name
        bool readable = false; // whether the element was a record with lines
    };

    // The index, in stored order (no session file is read).
    QList<Entry> entries();
    // The stored element in the named file; none when the index does not
    // name it or the file is gone or does not read.
    std::optional<QJsonValue> element(const QString& file);
    // Every stored element in stored order, each from its file.
    QJsonArray elements();

    // Adds an element at the end; false when it could not be written.
    bool append(const QJsonValue& element);
    // Keeps exactly the given entries of the index, in the given order, and
    // deletes the files of the entries left out; entries the index does not
    // hold are ignored. False when the index could not be written (nothing
    // is deleted then).
    bool keepOnly(const QList<Entry>& kept);
    // Replaces the whole list.
    bool writeAll(const QJsonArray& elements);

    QString folder() const;
    QString indexPath() const;
    // The sessions folder of all lists: <XDG_DATA_HOME>/<program>/sessions.
    static QString rootFolder();

private:
    void moveFromSettings();
    std::optional<QList<Entry>> readIndex();
    QList<Entry> rebuildIndex();
    bool writeIndex(const QList<Entry>& entries);
    std::optional<QString> writeSession(const QJsonValue& element, const QString& name = {});
    std::optional<QJsonValue> readSession(const QString& file);
    bool ensureFolder();

    QString m_key;
    QString m_folder;
};
