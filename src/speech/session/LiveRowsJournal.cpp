#include "speech/session/LiveRowsJournal.h"

#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A journal longer than this is not one of ours.
constexpr qint64 kMostBytes = 256LL * 1024 * 1024;
}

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
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

void LiveRowsJournal::run()
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        Log::line(QStringLiteral("the rows of this session cannot be kept as they come (%1): %2")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)), m_path));
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        m_wake.wait(hold, [this] { return m_closing || !m_pending.empty(); });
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
        if (::ftruncate(fd, off_t(m_length)) != 0)
            Log::line(QStringLiteral("a cut row could not be taken back from ") + m_path);
        errno = error;
    }
    const std::lock_guard<std::mutex> hold(m_mutex);
    if (written) {
        m_length += bytes.size();
        ++m_counts.lines;
        m_counts.bytes += bytes.size();
    } else if (m_counts.failed++ == 0 && fd >= 0) {
        Log::line(QStringLiteral("a row of this session could not be kept as it came (%1): %2")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)), m_path));
    }
}

QList<PXTranslationHistoryDetailsModel> LiveRowsJournal::read(const QString& path)
{
    QList<PXTranslationHistoryDetailsModel> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes)
        return rows;
    const QByteArray bytes = file.readAll();
    qsizetype from = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; from = end + 1, end = bytes.indexOf('\n', from)) {
        // Only whole lines: what follows the last line feed was cut.
        const QJsonObject object = QJsonDocument::fromJson(bytes.mid(from, end - from)).object();
        const QJsonValue at = object.value(QStringLiteral("at"));
        const std::optional<PXTranslationHistoryDetailsModel> row
            = PXTranslationHistoryDetailsModel::fromJson(object.value(QStringLiteral("row")));
        if (!row || !at.isDouble() || at.toDouble() < 0 || at.toDouble() != double(at.toInteger()))
            continue;
        const qint64 position = at.toInteger();
        if (position < rows.size())
            rows[position] = *row;
        else
            rows.append(*row);
    }
    return rows;
}
