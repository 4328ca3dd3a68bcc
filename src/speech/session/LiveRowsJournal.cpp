/*
 * Writes rows to a line-based file on a background thread and reads such a file back into a list.
 * append queues a row under the mutex and wakes run, which takes rows out in order and hands each
 * to write; close lets the queue drain and joins the thread. The mutex covers the queue, the
 * closing flag and the counts, but is not held during disk work, so a slow disk does not hold up
 * append. read needs no journal object and rebuilds the list by replaying the lines in file order,
 * a later line replacing an earlier one at the same position.
 */
#include "speech/session/LiveRowsJournal.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/StoredFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A row's line is far shorter: a longer one is damage, skipped without
// being held whole.
constexpr qsizetype kMostLineBytes = 4 * 1024 * 1024;
constexpr qint64 kChunkBytes = 1024 * 1024;

// Puts the row of one whole line at its place; a line that does not read
// changes nothing.
void takeLine(const QByteArray& line, QList<PXTranslationHistoryDetailsModel>& rows)
{
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    const QJsonValue at = object.value(QStringLiteral("at"));
    const std::optional<PXTranslationHistoryDetailsModel> row
        = PXTranslationHistoryDetailsModel::fromJson(object.value(QStringLiteral("row")));
    // A fraction, a negative number or one too large for an integer is refused: for 2.5 toInteger
    // gives 0, which differs from 2.5.
    if (!row || !at.isDouble() || at.toDouble() < 0 || at.toDouble() != double(at.toInteger()))
        return;
    // With three rows read, position 1 replaces the second, while position 7 appends and the row
    // lands at index 3.
    const qint64 position = at.toInteger();
    if (position < rows.size())
        rows[position] = *row;
    else
        rows.append(*row);
}
}

// The thread starts inside the constructor; m_thread is declared last, so the members run uses are
// already built.
LiveRowsJournal::LiveRowsJournal(QString path)
    : m_path(std::move(path))
    , m_thread([this] { run(); })
{
}

LiveRowsJournal::~LiveRowsJournal()
{
    close();
}

void LiveRowsJournal::append(int position, const PXTranslationHistoryDetailsModel& row)
{
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        // After close has begun a row is dropped without being counted, as the thread may already
        // have gone.
        if (m_closing)
            return;
        m_pending.push_back(Pending { position, row });
    }
    m_wake.notify_one();
}

void LiveRowsJournal::close()
{
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        m_closing = true;
    }
    m_wake.notify_one();
    // A second call, such as the destructor's after an explicit close, finds the thread joined and
    // returns.
    if (m_thread.joinable())
        m_thread.join();
}

LiveRowsJournal::Counts LiveRowsJournal::counts() const
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    return m_counts;
}

QByteArray LiveRowsJournal::line(int position, const PXTranslationHistoryDetailsModel& row)
{
    const QJsonObject object { { QStringLiteral("at"), position }, { QStringLiteral("row"), row.toJson() } };
    // Compact JSON escapes line feeds inside strings, so the only raw one is the one that ends the
    // line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

void LiveRowsJournal::run()
{
    RegularFile::Problem problem;
    const int fd = RegularFile::open(
        m_path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, RegularFile::Links::refuse, &problem, 0600);
    // The loop below still runs without a file: each row is taken out and counted as failed.
    if (fd < 0)
        Log::line(QStringLiteral("the rows of this session cannot be kept as they come (%1): %2")
                      .arg(problem.text(), m_path));
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        m_wake.wait(hold, [this] { return m_closing || !m_pending.empty(); });
        // Tested on the queue and not on m_closing, so rows handed over before the close are still
        // written.
        if (m_pending.empty())
            break;
        const Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        hold.unlock();
        write(fd, pending);
        hold.lock();
    }
    hold.unlock();
    if (fd >= 0)
        ::close(fd);
}

void LiveRowsJournal::write(int fd, const Pending& pending)
{
    const QByteArray bytes = line(pending.position, pending.row);
    const bool written = fd >= 0 && StoredFile::writeAll(fd, bytes);
    if (!written && fd >= 0) {
        // Whatever part of the line went in is taken back: the file ends
        // with a whole line, and the next one reads.
        const int error = errno;
        // m_length counts whole lines only. If 300 bytes are in and 40 of the next line's 100 got
        // written, the file goes back to 300, and O_APPEND puts the next row there.
        if (::ftruncate(fd, off_t(m_length)) != 0)
            Log::line(QStringLiteral("a cut row could not be taken back from ") + m_path);
        errno = error;
    }
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (written) {
        m_length += bytes.size();
        ++m_counts.lines;
        // The increment comes first in the condition, so each failure counts, but only the first
        // is logged; a file that did not open was already reported by run.
        m_counts.bytes += bytes.size();
    } else if (m_counts.failed++ == 0 && fd >= 0) {
        Log::line(QStringLiteral("a row of this session could not be kept as it came (%1): %2")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)), m_path));
    }
}

LiveRowsJournal::Reading LiveRowsJournal::read(const QString& path)
{
    Reading reading;
    QFile file;
    RegularFile::Problem problem;
    if (!RegularFile::open(file, path, QIODevice::ReadOnly, RegularFile::Links::refuse, &problem)) {
        // A missing file leaves the state at absent, with no problem text.
        if (!problem.missing()) {
            reading.state = Reading::State::unreadable;
            reading.problem = problem.text();
        }
        return reading;
    }
    // Read a piece at a time: only whole lines count, and what follows the
    // last line feed was cut.
    const qint64 size = file.size();
    qint64 done = 0;
    QByteArray line;
    bool skipping = false;
    while (done < kMostBytes) {
        const QByteArray chunk = file.read(std::min(kChunkBytes, kMostBytes - done));
        if (chunk.isEmpty())
            break;
        done += chunk.size();
        for (qsizetype from = 0; from < chunk.size();) {
            const qsizetype end = chunk.indexOf('\n', from);
            const QByteArrayView piece(chunk.constData() + from, (end < 0 ? chunk.size() : end) - from);
            // The line is carried over from chunk to chunk, so one that straddles a chunk boundary
            // is joined before it is parsed.
            if (!skipping)
                line.append(piece);
            // Checked after each piece, so at most 4 MiB plus one 1 MiB chunk is held; the rest of
            // the line is passed over up to its line feed.
            if (line.size() > kMostLineBytes) {
                skipping = true;
                line.clear();
            }
            if (end < 0)
                break;
            if (!skipping)
                takeLine(line, reading.rows);
            line.clear();
            skipping = false;
            from = end + 1;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        reading.state = Reading::State::cut;
        reading.problem = QStringLiteral("read up to byte %1 of %2: %3").arg(done).arg(size).arg(file.errorString());
    } else if (done < size) {
        // Reached when the limit or an early end stopped the loop; a file of exactly kMostBytes
        // still counts as whole.
        reading.state = Reading::State::cut;
        reading.problem = QStringLiteral("read up to byte %1 of %2").arg(done).arg(size);
    } else {
        reading.state = Reading::State::whole;
    }
    return reading;
}
