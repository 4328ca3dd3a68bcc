#include "program/SettingsFileMove.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessEnd.h"
#include "platform/core/ProcessMemory.h"
#include "platform/core/Queue.h"
#include "platform/core/ThreadPriority.h"
#include "records/PictureHistoryStore.h"
#include "records/SavedSessionStore.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <vector>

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
    // What the settings store before the move starts (the home window's
    // first replies) waits for it too, rather than write the list again.
    m_defaults.holdWrites();
}

QString SettingsFileMove::failedText()
{
    return QStringLiteral("旧版本保存的记录未能移入数据文件夹（磁盘已满或文件夹不可写入）。记录仍完整保留在设置文件中，"
                          "下次启动时会再试。");
}

SettingsFileMove::~SettingsFileMove()
{
    waitForFinished();
    releaseSettings();
}

void SettingsFileMove::releaseSettings()
{
    if (m_holding) {
        m_holding = false;
        m_defaults.releaseWrites();
    }
}

void SettingsFileMove::leaveForQuit()
{
    if (m_left)
        return;
    m_left = true;
    m_stop.store(true);
    if (m_running) {
        Log::line(QStringLiteral("settings: the move stops for the quit; the next start finishes it"));
        // Whatever the worker still does, its end changes nothing here.
        m_worker->disconnect(this);
    }
    releaseSettings();
}

bool SettingsFileMove::start()
{
    if (m_left)
        return false;
    if (m_running)
        return true;
    m_jobs.clear();
    for (const QString& key : m_defaults.keys()) {
        if (isListKey(key, kSessions)) {
            Job job { key, true, {}, {}, {}, false, std::make_shared<SavedSessionStore::MovingMark>(key) };
            job.text = m_defaults.heldText(key);
            if (!job.text) {
                const QJsonValue value = m_defaults.value(key);
                job.before = value.isArray() ? value.toArray() : QJsonArray { value };
            }
            m_jobs.append(std::move(job));
        } else if (isListKey(key, kPictures)) {
            const QJsonValue value = m_defaults.value(key);
            if (PictureHistoryStore::hasInlinePictures(value))
                m_jobs.append({ key, false, {}, value.toArray(), {}, false, {} });
        }
    }
    if (m_jobs.isEmpty()) {
        releaseSettings();
        return false;
    }
    m_running = true;

    // Progress reaches the GUI thread at most a hundred times.
    QPointer<SettingsFileMove> self(this);
    auto report = [self](int done, int total) {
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
    m_thread.setMaxThreadCount(1);
    const std::atomic<bool>* stop = &m_stop;
    m_worker->setFuture(QtConcurrent::run(&m_thread, [jobs, largest, report, stop, defaults = &m_defaults] {
        // A quit does not wait for it: the process may end while it runs.
        const ProcessEnd::Unjoined running;
        // The GUI thread comes first; the threads this one starts too.
        ThreadPriority::lowerCurrentForGood();
        // The lists the settings held as text are read here.
        int total = 0;
        for (Job& job : *jobs) {
            if (stop->load())
                return;
            if (job.text) {
                const QJsonValue value = Defaults::valueOfText(job.text->text);
                job.unreadable = value.isUndefined();
                if (job.unreadable)
                    Log::line(QStringLiteral("settings: the stored list ") + job.key
                        + QStringLiteral(" does not read; kept as it is"));
                else
                    job.before = value.isArray() ? value.toArray() : QJsonArray { value };
            }
            total += int(job.before.size());
        }
        Log::line(
            QStringLiteral("settings: moving ") + QString::number(total) + QStringLiteral(" stored records to files"));
        report(0, total);
        int base = 0;
        std::atomic<int> lastStep { -1 };
        auto step = [&](int done) {
            const int now = total > 0 ? (base + done) * 100 / total : 100;
            if (now != lastStep.exchange(now))
                report(base + done, total);
        };
        for (Job& job : *jobs) {
            if (stop->load())
                return;
            if (job.unreadable) {
                job.ok = false;
            } else if (job.sessions) {
                job.ok = SavedSessionStore(*defaults, job.key)
                             .moveList(
                                 job.before, [&](int done, int) { step(done); }, stop);
            } else {
                int failed = 0;
                job.after = PictureHistoryStore::movePicturesOut(
                    job.before, largest, [&](int done, int) { step(done); }, &failed);
                job.ok = failed == 0;
            }
            base += int(job.before.size());
            // A list read here is let go here: its many parts are not freed on
            // the GUI thread (the settings' text tells whether it changed).
            if (job.sessions && job.text)
                job.before = QJsonArray();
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
    if (m_left) {
        // The settings keep every list as it was.
        m_jobs.clear();
        return;
    }
    // The settings file read at the start stays mapped until the shrunk
    // one has replaced it, and is let go off the GUI thread: the system
    // frees a large file's blocks when its last user lets go of it, which
    // can take long.
    std::vector<std::shared_ptr<const void>> oldFiles;
    for (const Job& job : std::as_const(m_jobs)) {
        if (job.text)
            oldFiles.push_back(job.text->owner);
    }
    bool ok = true;
    for (Job& job : m_jobs) {
        if (job.sessions) {
            job.moving.reset();
            // The list leaves the settings only once all of it is stored, and
            // only when it is still the list that was moved.
            bool same = false;
            if (const std::optional<Defaults::HeldText> text = m_defaults.heldText(job.key); text && job.text) {
                same = text->text == job.text->text;
            } else if (job.text) {
                // Read on the GUI thread meanwhile: compared as values.
                same = m_defaults.value(job.key) == Defaults::valueOfText(job.text->text);
            } else {
                const QJsonValue now = m_defaults.value(job.key);
                same = (now.isArray() ? now.toArray() : QJsonArray { now }) == job.before;
            }
            if (!job.ok || !same || !m_defaults.remove(job.key))
                ok = false;
        } else {
            // Records whose pictures could not be written stay as they were.
            if (!PictureHistoryStore::applyMovedPictures(m_defaults, job.key, job.before, job.after) || !job.ok)
                ok = false;
        }
    }
    m_jobs.clear();
    // One write of the settings, without the lists moved.
    releaseSettings();
    Queue::global([oldFiles = std::move(oldFiles)]() mutable {
        oldFiles.clear();
        ProcessMemory::giveBackFreed();
    });
    emit finished(ok);
}
