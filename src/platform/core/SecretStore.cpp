/*
 * Puts an in-memory cache in front of a backend that answers through callbacks. load(), write()
 * and remove() wrap their backend call in an operation and queue it; runNext() starts one at a
 * time, and the operation's conclude step calls finished(), which ends the call and lets the next
 * start. Two counters guard against stale answers: m_epoch for a replaced backend, and
 * m_generation for a key changed while its read was waiting.
 */
#include "platform/core/SecretStore.h"

#include "platform/core/KeychainBackend.h"
#include "platform/core/Log.h"

namespace {

class MemoryBackend final : public SecretBackend {
public:
    void read(const QString& key, ReadDone done) override
    {
        const auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            done(ReadResult::notFound, QString());
        else
            done(ReadResult::found, it.value());
    }
    void write(const QString& key, const QString& value, WriteDone done) override
    {
        m_values.insert(key, value);
        done(true);
    }
    void remove(const QString& key, RemoveDone done) override
    {
        m_values.remove(key);
        done();
    }

private:
    QHash<QString, QString> m_values;
};

// Reads answer failed, not notFound, so the store never records the key as known to be empty.
class UnavailableBackend final : public SecretBackend {
public:
    void read(const QString&, ReadDone done) override { done(ReadResult::failed, QString()); }
    void write(const QString&, const QString&, WriteDone done) override { done(false); }
    void remove(const QString&, RemoveDone done) override { done(); }
};

}

SecretStore::SecretStore()
{
    m_slowTimer.setSingleShot(true);
    connect(&m_slowTimer, &QTimer::timeout, this, [this] {
        Log::line(QStringLiteral("keyring has not answered for %1 ms; still waiting").arg(m_callClock.elapsed()));
        emit slow();
    });
}

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend)
{
    // Answers still due from the old backend carry the old epoch and are ignored. They will
    // therefore never clear m_running, which is why it is reset here; otherwise the new queue
    // would not start.
    ++m_epoch;
    m_backend = std::move(backend);
    m_cache.clear();
    m_generation.clear();
    m_queue.clear();
    m_running = false;
    m_reportedFailure = false;
    m_slowTimer.stop();
}

SecretBackend* SecretStore::backend()
{
    if (!m_backend)
        m_backend = makeKeychainBackend();
    return m_backend.get();
}

std::optional<QString> SecretStore::cached(const QString& key) const
{
    // A key that is not loaded and one known to hold nothing both give none; isLoaded() tells them
    // apart.
    return m_cache.value(key);
}

bool SecretStore::isLoaded(const QString& key) const
{
    return m_cache.contains(key);
}

bool SecretStore::busy() const
{
    return m_running || !m_queue.empty();
}

void SecretStore::clearCache()
{
    // Queued writes and removals stay queued, so a load made after this runs behind them and reads
    // their outcome.
    m_cache.clear();
}

void SecretStore::enqueue(std::function<void(std::function<void()>)> operation)
{
    m_queue.push_back(std::move(operation));
    if (!m_running)
        runNext();
}

void SecretStore::runNext()
{
    // A backend may answer before its call returns; the loop (not recursion)
    // then takes the next call. A later answer starts the next call itself.
    while (!m_running && !m_queue.empty()) {
        auto operation = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = true;
        m_callClock.start();
        m_slowTimer.start(m_slowAfterMs);
        // Tells the two kinds of answer apart. If the backend answers inside operation(), this is
        // still false: callEnded() clears m_running and the loop goes round again. If it answers
        // later, the loop has already stopped on m_running, so the callback must call runNext()
        // itself.
        auto returned = std::make_shared<bool>(false);
        operation([this, epoch = m_epoch, returned, alive = QPointer<SecretStore>(this)] {
            if (!alive || epoch != m_epoch)
                return;
            callEnded();
            if (*returned)
                runNext();
        });
        *returned = true;
    }
}

void SecretStore::callEnded()
{
    // With the default of 10000 ms, an answer after 4000 ms finds the timer still active and logs
    // nothing.
    m_running = false;
    // The slow timer has fired when it no longer runs.
    const bool wasSlow = !m_slowTimer.isActive();
    m_slowTimer.stop();
    if (wasSlow)
        Log::line(QStringLiteral("keyring answered after %1 ms").arg(m_callClock.elapsed()));
}

void SecretStore::load(const QString& key, QObject* context, std::function<void(std::optional<QString>)> done)
{
    if (m_cache.contains(key)) {
        if (done)
            done(m_cache.value(key));
        return;
    }
    // Taken when the load is queued, not when it runs. If it is 0 here and a write raises it to 1
    // before the answer, the value read is not cached and done gets the written one.
    const quint64 generation = m_generation.value(key);
    QPointer<QObject> guard(context);
    // A null guard alone could mean either that no context was given or that it has been
    // destroyed; only the second drops done.
    const bool hasContext = context != nullptr;
    enqueue([this, key, generation, guard, hasContext, done = std::move(done)](std::function<void()> finished) {
        const quint64 epoch = m_epoch;
        // A repeated answer must not call finished() again, as that would mark the next call as
        // ended while it still runs.
        auto answered = std::make_shared<bool>(false);
        auto conclude = [this, key, generation, guard, hasContext, done, finished, epoch, answered](
                            SecretBackend::ReadResult result, const QString& value) {
            if (*answered || epoch != m_epoch)
                return;
            *answered = true;
            // A write or removal made meanwhile holds the newer value.
            if (m_generation.value(key) == generation && !m_cache.contains(key)) {
                if (result == SecretBackend::ReadResult::found) {
                    Log::addSecret(value);
                    m_cache.insert(key, value);
                } else if (result == SecretBackend::ReadResult::notFound) {
                    // Caching none lets later loads of this key answer from memory. A failed read
                    // caches nothing, so the next load asks the backend again.
                    m_cache.insert(key, std::nullopt);
                } else if (!m_reportedFailure) {
                    m_reportedFailure = true;
                    Log::line(
                        QStringLiteral("keyring refused a read or is missing; secrets are kept for this session only"));
                }
            }
            // Read before finished(), which may start the next call and run callbacks that change
            // the cache.
            const std::optional<QString> known = m_cache.value(key);
            finished();
            if (done && (!hasContext || guard))
                done(known);
        };
        backend()->read(key, conclude);
    });
}

void SecretStore::write(const QString& key, const QString& value, QObject* context, std::function<void(bool)> done)
{
    Log::addSecret(value);
    // Done before queueing, because the backend may answer inside enqueue() and done should then
    // find the new value. A failed write leaves the value cached.
    m_cache.insert(key, value);
    m_generation[key] += 1;
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    enqueue([this, key, value, guard, hasContext, done = std::move(done)](std::function<void()> finished) {
        const quint64 epoch = m_epoch;
        auto answered = std::make_shared<bool>(false);
        auto conclude = [this, guard, hasContext, done, finished, epoch, answered](bool stored) {
            if (*answered || epoch != m_epoch)
                return;
            *answered = true;
            if (!stored && !m_reportedFailure) {
                m_reportedFailure = true;
                Log::line(QStringLiteral("keyring refused a secret or is missing; it is kept for this session only"));
            }
            finished();
            if (done && (!hasContext || guard))
                done(stored);
        };
        backend()->write(key, value, conclude);
    });
}

void SecretStore::remove(const QString& key)
{
    // An entry holding none, rather than no entry, makes a load answer at once instead of asking a
    // keyring where the removal may still be queued.
    m_cache.insert(key, std::nullopt);
    m_generation[key] += 1;
    enqueue([this, key](std::function<void()> finished) {
        const quint64 epoch = m_epoch;
        auto answered = std::make_shared<bool>(false);
        auto conclude = [this, finished, epoch, answered] {
            if (*answered || epoch != m_epoch)
                return;
            *answered = true;
            finished();
        };
        backend()->remove(key, conclude);
    });
}

std::unique_ptr<SecretBackend> SecretStore::makeKeychainBackend()
{
    return std::make_unique<KeychainBackend>();
}
std::unique_ptr<SecretBackend> SecretStore::makeMemoryBackend()
{
    return std::make_unique<MemoryBackend>();
}
std::unique_ptr<SecretBackend> SecretStore::makeUnavailableBackend()
{
    return std::make_unique<UnavailableBackend>();
}
