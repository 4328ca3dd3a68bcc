#pragma once

#include "platform/core/SecretBackend.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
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
// A keyring call that gets no answer within the answer time (a keyring that
// asks for a password nobody types) counts as failed: a read finds nothing, a
// write is not taken, and the keyring is not asked again until the backend is
// replaced (every later call fails at once), so that the caller can fall back
// without waiting again. A late answer of such a call is dropped.
class SecretStore : public QObject {
    Q_OBJECT
public:
    SecretStore() = default;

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
    // How long a keyring call may take (tests shorten it).
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }
    // True once a call went unanswered.
    bool unresponsive() const { return m_unresponsive; }
    static constexpr int kDefaultAnswerTimeoutMs = 10000;

    static std::unique_ptr<SecretBackend> makeKeychainBackend();
    static std::unique_ptr<SecretBackend> makeMemoryBackend();
    static std::unique_ptr<SecretBackend> makeUnavailableBackend();

private:
    SecretBackend* backend();
    void enqueue(std::function<void(std::function<void()> finished)> operation);
    void runNext();
    // Runs onTimeout once the answer time passed unless *answered was set by
    // then (the keyring is then marked unresponsive).
    void armTimeout(const std::shared_ptr<bool>& answered, std::function<void()> onTimeout);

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
    bool m_unresponsive = false;
    int m_answerTimeoutMs = kDefaultAnswerTimeoutMs;
};
