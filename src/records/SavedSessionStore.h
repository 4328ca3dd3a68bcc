#pragma once

#include "platform/core/StoredFile.h"
#include "records/PXHistoryListModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Defaults;

// One user's saved live sessions, as files in the program's data folder:
// <XDG_DATA_HOME>/<program>/sessions/<list key>/, one file per session
// holding its stored element as it is (a record, with its lines under
// "models"; an element that is not a record is held as a one-element
// array), and "index.txt", the sessions' heads in stored order, one line
// each: the file's name, then, for a record that reads, its fields without
// the lines (tab-separated, "\\", "\t", "\n" and "\r" escaped). An index of
// the earlier form ("index.json", a JSON list of heads) is read and replaced
// by the new one.
//
// Files are written whole and renamed into place (readable by the owner
// only), a session's file before the index that names it. Only names the
// store made itself are used as file names: an index entry naming anything
// else is not followed.
//
// An index that does not read is kept aside ("index.txt.damaged-<time>")
// and rebuilt from the session files, as is a missing one; a session file
// that does not read is kept aside the same way and its session is left
// out. Once per run the folder is compared with the index: session files
// the index does not name (a save cut short between its two writes) are
// added to it, and entries whose file is gone are dropped. What was kept
// aside, rebuilt or found is told once through takeRepairs().
//
// The list was once kept in the settings file under the list key: while
// the settings still hold it, any use of the store first moves it here
// (session files, one sync, each file read back, then the index, then the
// key is removed). The start-up does the same off the GUI thread (moveList)
// and marks the key as moving meanwhile. The files the move writes are named
// after their contents, so a move that was cut short and is done again
// neither loses nor repeats a session.
//
// Every operation holds one lock of the process: the store may be used from
// any thread. While the start-up moves a list, the GUI thread's entries()
// does not wait for it: it gets the index as it stands.
class SavedSessionStore {
public:
    // The store of the saved-session list under `listKey` (the settings key
    // the list was kept under: "historys" and the user's id), whose list, while
    // still in `settings`, moves here at first use.
    SavedSessionStore(Defaults& settings, const QString& listKey);

    struct Entry {
        QString file; // the session's file name in the folder
        // The session's fields without its lines, when the element is a
        // record that reads.
        std::optional<PXHistoryListModel> head;
        bool readable() const { return head.has_value(); }
    };

    // The index, in stored order (no session file is read).
    QList<Entry> entries();

    // The heads of the sessions that read, in stored order, kept as the
    // index's own text and read into a record one at a time: a long list
    // costs a few numbers a session until its rows are asked for. The text
    // of an index file is mapped, not copied (the store replaces its index
    // by a rename, never in place, so a mapped index does not change).
    class Heads {
    public:
        qsizetype size() const { return qsizetype(m_lines.size()); }
        bool isEmpty() const { return m_lines.empty(); }
        // The head at `i` (no lines), as entries() gives it.
        PXHistoryListModel at(qsizetype i) const;
        // Whether the "time" of `a` sorts after the one of `b`, as their
        // texts compare.
        bool timeAfter(qsizetype a, qsizetype b) const;
        // The heads of an index text in the store's form; none when it is
        // not one.
        static std::optional<Heads> fromText(const QByteArray& text);
        // The same for an index file, mapped.
        static std::optional<Heads> fromFile(const QString& path);

    private:
        bool scan();
        struct Line {
            quint32 start;
            quint32 length;
            quint32 time; // where its time field starts
            quint16 timeLength;
            bool plainTime; // ASCII without escapes: compared as bytes
        };
        QByteArray m_owned; // a text in memory
        std::shared_ptr<QFile> m_mapped; // or the index file, mapped
        QByteArrayView m_text;
        std::vector<Line> m_lines;
    };
    // The same list as entries() gives, as heads; the index is read once.
    Heads heads();
    // Compares the folder with the index once per run (as the first use of
    // entries() does), reading no more of the index than its file names
    // unless something was found.
    void compareWithFolder();
    // The stored element in the named file; none when the index does not
    // name it or the file is gone or does not read.
    std::optional<QJsonValue> element(const QString& file);
    // Every stored element in stored order, each from its file.
    QJsonArray elements();

    // Adds an element at the end; false when it could not be written (the
    // store is then as it was).
    bool append(const QJsonValue& element);
    // Writes the element in place of the one in the named file, keeping its
    // place in the list; false when the index does not name the file or it
    // could not be written (the file then holds what it held).
    bool replace(const QString& file, const QJsonValue& element);
    // Keeps exactly the given entries of the index, in the given order, and
    // deletes the files of the entries left out; entries the index does not
    // hold are ignored. False when the index could not be written (nothing
    // is deleted then).
    bool keepOnly(const QList<Entry>& kept);
    // Replaces the whole list.
    bool writeAll(const QJsonArray& elements);

    // Moves a list of the settings file into the store (it reads no
    // settings: any thread); true once every session file and the index were
    // written and read back whole, so that the settings may drop the list.
    // `progress` gets (done, total) as the files are written. Once `stop`
    // is set, it stops before its next file, false (the settings keep the
    // list, and a later move finds the files written so far).
    bool moveList(const QJsonArray& old, const std::function<void(int done, int total)>& progress = {},
        const std::atomic<bool>* stop = nullptr);
    // Held by whoever moves a list out of the settings, for as long as the
    // move runs: while a mark for a key lives, the store does not move that
    // list itself, and the GUI thread reads its index as it stands rather
    // than wait for the move.
    class MovingMark {
    public:
        explicit MovingMark(QString listKey);
        ~MovingMark();
        MovingMark(const MovingMark&) = delete;
        MovingMark& operator=(const MovingMark&) = delete;

    private:
        QString m_key;
    };
    static bool isMoving(const QString& listKey);

    // What the store kept aside, rebuilt or found since the last call, in
    // the user's words; empty when nothing happened.
    static QString takeRepairs();
    // Forgets which folders this run compared with their index, as a new
    // run of the program starts (tests).
    static void newRun();

    QString folder() const;
    QString indexPath() const;
    // The sessions folder of all lists: <XDG_DATA_HOME>/<program>/sessions.
    static QString rootFolder();

private:
    void moveFromSettings();
    QList<Entry> load();
    std::optional<QList<Entry>> readIndex();
    std::optional<QList<Entry>> readOldIndex();
    QList<Entry> rebuildIndex();
    void mergeFolder(QList<Entry>& entries);
    bool writeIndex(const QList<Entry>& entries, bool verify = false);
    std::optional<QString> writeSession(
        const QJsonValue& element, const QString& name = {}, StoredFile::Sync sync = StoredFile::Sync::now);
    std::optional<QJsonValue> readSession(const QString& file);
    bool ensureFolder();
    QString oldIndexPath() const;
    QList<Entry> indexAsItStands() const;

    Defaults* m_settings;
    QString m_key;
    QString m_folder;
};
