#pragma once

#include "records/PXTranslationHistoryDetailsModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The finished rows of a running session, in a file of their own as they
// come, so that a process that is killed loses none of them. Each row is one
// line of JSON, {"at": <row position>, "row": {<the row as saved>}}, written
// whole to the end of the file by a thread of the journal's own (the caller
// only hands the row over) and flushed to the system at once: no line waits
// in the process. A row that replaces an earlier one (a later final text of
// the same sentence) comes again with that position.
//
// Read back, each line puts its row at its position, or after the last row
// when the position is past the end; a line that does not read (one cut by
// a kill in the middle of its write) is skipped. A write that fails (a full
// disk) takes back what it wrote, so the file holds whole lines only and the
// rows after it still read. A reading stops after kMostBytes: the rows before
// that point are read, and the reading says that the file was not read to
// its end.
//
// The file is made for the owner only (0600) in a folder that exists. A
// journal holds the rows of one session, whose positions start at 0: an
// existing file of that name is emptied first, so that no row of an earlier
// session of the same name takes the place of one of this session's. Only a
// regular file is written or read: a link, a named pipe or anything else at
// its name is refused at once, never waited on.
class LiveRowsJournal {
public:
    explicit LiveRowsJournal(QString path);
    // Writes what was handed over, then closes the file.
    ~LiveRowsJournal();
    LiveRowsJournal(const LiveRowsJournal&) = delete;
    LiveRowsJournal& operator=(const LiveRowsJournal&) = delete;

    const QString& path() const { return m_path; }

    // Hands a finished row over; it is written on the journal's thread.
    void append(int position, const PXTranslationHistoryDetailsModel& row);
    // Waits until every row handed over was written (or failed); the file
    // then holds them. Nothing is written after it.
    void close();

    // What the journal wrote: lines, their bytes and the rows that could
    // not be written. Final once close() returned.
    struct Counts {
        qint64 lines = 0;
        qint64 bytes = 0;
        qint64 failed = 0;
    };
    Counts counts() const;

    // What a reading of a journal file found: its rows in order, and how far
    // it got.
    struct Reading {
        enum class State {
            absent, // no file of that name
            whole, // read to its end
            cut, // read up to kMostBytes (or an error): the rest was not read
            unreadable, // there, but it does not open as a regular file
        };
        State state = State::absent;
        QList<PXTranslationHistoryDetailsModel> rows;
        // Why it did not read, or where its reading stopped; empty otherwise.
        QString problem;
    };
    static Reading read(const QString& path);
    // How much of a journal is read at most.
    static constexpr qint64 kMostBytes = 256LL * 1024 * 1024;
    // The line of one row, as the journal writes it.
    static QByteArray line(int position, const PXTranslationHistoryDetailsModel& row);

private:
    struct Pending {
        int position;
        PXTranslationHistoryDetailsModel row;
    };
    void run();
    void write(int fd, const Pending& pending);

    const QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_pending;
    bool m_closing = false;
    Counts m_counts;
    // The length of the whole lines in the file.
    qint64 m_length = 0;
    std::thread m_thread;
};
