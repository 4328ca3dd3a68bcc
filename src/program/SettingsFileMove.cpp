#include "program/SettingsFileMove.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "records/PictureHistoryStore.h"
#include "records/SavedSessionStore.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

namespace {
const QString kSessions = QStringLiteral("historys");
const QString kPictures = QStringLiteral("imageHistorys");

bool isListKey(const QString& key, const QString& base)
{
    return key.startsWith(base) && !key.contains(QStringLiteral(".damaged-"));
}
}

class SettingsFileMove::Worker : public QFutureWatcher<void> {
public:
    using QFutureWatcher<void>::QFutureWatcher;
};

SettingsFileMove::SettingsFileMove(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
}

QString SettingsFileMove::progressText(int done, int total)
{
    return QStringLiteral("正在整理旧版本保存的记录（%1/%2）…").arg(done).arg(total);
}

QString SettingsFileMove::failedText()
{
    return QStringLiteral("旧版本保存的记录未能移入数据文件夹（磁盘已满或文件夹不可写入）。记录仍完整保留在设置文件中，"
                          "下次启动时会再试。");
}

bool SettingsFileMove::start()
{
    if (m_running)
        return true;
    m_jobs.clear();
    int total = 0;
    for (const QString& key : m_defaults.keys()) {
        const QJsonValue value = m_defaults.value(key);
        if (isListKey(key, kSessions)) {
            const QJsonArray list = value.isArray() ? value.toArray() : QJsonArray { value };
            m_jobs.append({ key, true, list, {}, false, std::make_shared<SavedSessionStore::MovingMark>(key) });
            total += int(list.size());
        } else if (isListKey(key, kPictures) && PictureHistoryStore::hasInlinePictures(value)) {
            m_jobs.append({ key, false, value.toArray(), {}, false, {} });
            total += int(value.toArray().size());
        }
    }
    if (m_jobs.isEmpty())
        return false;
    m_running = true;
    Log::line(
        QStringLiteral("settings: moving ") + QString::number(total) + QStringLiteral(" stored records to files"));
    emit progress(0, total);

    // Progress reaches the GUI thread at most a hundred times.
    QPointer<SettingsFileMove> self(this);
    auto report = [self, total](int done) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, done, total] {
                if (self)
                    emit self->progress(done, total);
            },
            Qt::QueuedConnection);
    };
    const QSize largest = PictureHistoryStore::largestPicture();
    QList<Job>* jobs = &m_jobs;
    m_worker = new Worker(this);
    connect(m_worker, &QFutureWatcher<void>::finished, this, [this] { apply(); });
    m_worker->setFuture(QtConcurrent::run([jobs, largest, report, total, defaults = &m_defaults] {
        int base = 0;
        std::atomic<int> lastStep { -1 };
        auto step = [&](int done) {
            const int now = total > 0 ? (base + done) * 100 / total : 100;
            if (now != lastStep.exchange(now))
                report(base + done);
        };
        for (Job& job : *jobs) {
            if (job.sessions)
                job.ok = SavedSessionStore(*defaults, job.key).moveList(job.before, [&](int done, int) { step(done); });
            else {
                int failed = 0;
                job.after = PictureHistoryStore::movePicturesOut(
                    job.before, largest, [&](int done, int) { step(done); }, &failed);
                job.ok = failed == 0;
            }
            base += int(job.before.size());
        }
    }));
    return true;
}

void SettingsFileMove::waitForFinished()
{
    if (m_worker && m_running) {
        m_worker->waitForFinished();
        apply();
    }
}

void SettingsFileMove::apply()
{
    if (!m_running)
        return;
    m_running = false;
    bool ok = true;
    for (Job& job : m_jobs) {
        if (job.sessions) {
            job.moving.reset();
            // The list leaves the settings only once all of it is stored.
            const QJsonValue now = m_defaults.value(job.key);
            const QJsonArray nowList = now.isArray() ? now.toArray() : QJsonArray { now };
            if (!job.ok || nowList != job.before || !m_defaults.remove(job.key))
                ok = false;
        } else {
            // Records whose pictures could not be written stay as they were.
            if (!PictureHistoryStore::applyMovedPictures(m_defaults, job.key, job.before, job.after) || !job.ok)
                ok = false;
        }
    }
    m_jobs.clear();
    emit finished(ok);
}
