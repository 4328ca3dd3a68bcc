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
// rows after it still read.
//
// The file is made for the owner only (0600) in a folder that exists; an
// existing file of that name is continued.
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

    // The rows of a journal file in order; none when it does not exist or
    // cannot be read.
    static QList<PXTranslationHistoryDetailsModel> read(const QString& path);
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
