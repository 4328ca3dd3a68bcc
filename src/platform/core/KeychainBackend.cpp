/*
 * Reads, writes and removes keyring entries through asynchronous QtKeychain jobs. All three
 * operations go through run(), which starts a job, sorts its result and repeats it when the
 * keyring was silent but is still present. The caller's callback gets the outcome of the last
 * attempt only.
 */
#include "platform/core/KeychainBackend.h"

#include "platform/core/KeyringPresence.h"
#include "platform/core/Log.h"

#include <QElapsedTimer>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("corvel");

template <class JobType> JobType* newJob(const QString& key)
{
    auto* job = new JobType(kService);
    job->setAutoDelete(true);
    // Without a keyring the job fails rather than storing the secret unencrypted.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}
}

// Takes a factory instead of a job, because a finished job deletes itself and each new attempt
// needs its own.
void KeychainBackend::run(
    const QString& what, std::function<QKeychain::Job*()> make, std::function<void(const Outcome&)> done)
{
    QKeychain::Job* job = make();
    QElapsedTimer clock;
    // Must start before the connect, since the lambda captures a copy of the clock.
    clock.start();
    // With m_guard as context, the connection ends when it is destroyed, so the lambda does not
    // run on a backend that is gone.
    QObject::connect(job, &QKeychain::Job::finished, &m_guard, [this, what, make, done, clock](QKeychain::Job* ended) {
        Outcome outcome;
        outcome.error = ended->error();
        // The cast gives null for write and delete jobs, which leaves the value at its default.
        if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(ended); read && !outcome.error)
            outcome.value = read->textData();
        // Not found and access denied are the keyring's answers; so is any
        // failure that came before the bus gave up waiting.
        const qint64 waited = clock.elapsed();
        if (outcome.error != QKeychain::OtherError || waited < kUnansweredAfterMs) {
            done(outcome);
            return;
        }
        // Copied now, as the job may be deleted before the presence answer arrives.
        const QString why = ended->errorString();
        KeyringPresence::ask(&m_guard, [this, what, make, done, outcome, waited, why](bool present) {
            if (!present) {
                done(outcome);
                return;
            }
            Log::line(
                QStringLiteral("keyring did not answer a %1 within %2 ms (%3); it is still on the bus: asking again")
                    .arg(what)
                    .arg(waited)
                    .arg(why));
            // done is not called for this attempt; the new one measures its own waiting time.
            run(what, make, done);
        });
    });
    job->start();
}

void KeychainBackend::read(const QString& key, ReadDone done)
{
    run(
        QStringLiteral("read"), [key] { return newJob<QKeychain::ReadPasswordJob>(key); },
        [done = std::move(done)](const Outcome& outcome) {
            // A missing entry is told apart from a failure, so the caller can tell that nothing is
            // stored from not knowing.
            if (outcome.error == QKeychain::NoError)
                done(ReadResult::found, outcome.value);
            else if (outcome.error == QKeychain::EntryNotFound)
                done(ReadResult::notFound, QString());
            else
                done(ReadResult::failed, QString());
        });
}

void KeychainBackend::write(const QString& key, const QString& value, WriteDone done)
{
    run(
        QStringLiteral("write"),
        [key, value] {
            auto* job = newJob<QKeychain::WritePasswordJob>(key);
            job->setTextData(value);
            return job;
        },
        [done = std::move(done)](const Outcome& outcome) { done(outcome.error == QKeychain::NoError); });
}

void KeychainBackend::remove(const QString& key, RemoveDone done)
{
    // The outcome is dropped: done runs whether the entry was deleted, was absent or the job
    // failed.
    run(
        QStringLiteral("removal"), [key] { return newJob<QKeychain::DeletePasswordJob>(key); },
        [done = std::move(done)](const Outcome&) { done(); });
}
