#pragma once

#include "platform/core/SecretBackend.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The program's secrets: kept in memory, and at rest in the keyring through a
// backend. Nothing here waits: a write or removal changes the value in memory
// at once and reaches the keyring in the background; a value not yet in
// memory is loaded asynchronously. Keyring calls run one at a time in the
// order they were made, so a removal never overtakes the write before it.
//
// A keyring that is slow is not a keyring that is missing: a call waits for
// its answer without end (the backend waits off the GUI thread, and asks
// again a call the bus gave up waiting for), however long the keyring takes
// (a busy machine, a daemon stopped for minutes, a password prompt not
// answered yet); later calls wait behind it. Only an answer says that a
// secret was not kept: a keyring that is missing (no Secret Service on the
// session bus, no collection to keep secrets in) or that refuses answers
// with a failure at once, and only then may the caller fall back. A call
// still unanswered after the slow time is logged and announced (slow()).
class SecretStore : public QObject {
    Q_OBJECT
public:
    SecretStore();

    // Replaces the backend (tests use an in-memory one, an unavailable one or
    // one that answers late). Values in memory and queued calls are dropped;
    // a late answer of the old backend is ignored.
    void setBackend(std::unique_ptr<SecretBackend> backend);

    // The value in memory: none when not loaded or not kept.
    std::optional<QString> cached(const QString& key) const;
    bool isLoaded(const QString& key) const;

    // Gives the value to done on the GUI thread: at once (before returning)
    // when it is in memory, else once the keyring answered (none when it holds
    // nothing or failed). done is dropped when the context is gone first.
    void load(const QString& key, QObject* context, std::function<void(std::optional<QString>)> done);

    // Keeps the value in memory at once and writes it to the keyring; done
    // (optional) learns whether the keyring took it.
    void write(
        const QString& key, const QString& value, QObject* context = nullptr, std::function<void(bool)> done = {});
    // Forgets the value in memory at once and removes it from the keyring.
    void remove(const QString& key);

    // Forgets what is in memory (tests: the next load asks the keyring).
    void clearCache();
    // True while a keyring call is queued or in flight.
    bool busy() const;
    // After how long an unanswered call is called slow (tests shorten it).
    void setSlowAfter(int ms) { m_slowAfterMs = ms; }
    static constexpr int kDefaultSlowAfterMs = 10000;

    static std::unique_ptr<SecretBackend> makeKeychainBackend();
    static std::unique_ptr<SecretBackend> makeMemoryBackend();
    static std::unique_ptr<SecretBackend> makeUnavailableBackend();

signals:
    // A keyring call has waited the slow time for its answer and still waits.
    void slow();

private:
    SecretBackend* backend();
    void enqueue(std::function<void(std::function<void()> finished)> operation);
    void runNext();
    // The call that runs was answered: the next may start.
    void callEnded();

    std::unique_ptr<SecretBackend> m_backend;
    // Values in memory; a key with none is known to hold nothing.
    QHash<QString, std::optional<QString>> m_cache;
    // Bumped at every write or removal of a key, so that a read started
    // earlier does not put an older value back into memory.
    QHash<QString, quint64> m_generation;
    std::deque<std::function<void(std::function<void()>)>> m_queue;
    bool m_running = false;
    quint64 m_epoch = 0;
    bool m_reportedFailure = false;
    // Times the call that runs, to tell when it is slow.
    QTimer m_slowTimer;
    QElapsedTimer m_callClock;
    int m_slowAfterMs = kDefaultSlowAfterMs;
};
