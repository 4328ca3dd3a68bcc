#pragma once

#include "platform/core/SecretBackend.h"

#include <QObject>
#include <QString>
#include <functional>

namespace QKeychain {
class Job;
}

// The desktop keyring (Secret Service through libsecret, or a KDE wallet)
// through QtKeychain. Its calls are D-Bus calls made and waited for off the
// GUI thread; the answer comes through the GUI thread's event loop. Jobs
// delete themselves once they finished; their answers are dropped when the
// backend is gone by then.
//
// A keyring that does not answer is not a keyring that refused: libsecret
// gives each D-Bus call 25 s, and reports a call left unanswered by then
// (the keyring daemon stopped, or starved on a busy machine) as an error
// ("Timeout was reached", after 25 s, or 50 s for the first call of a
// process, which first opens its session), like a missing keyring. Such a
// call is asked again, as long as it takes, while a keyring still holds its
// name on the bus (a stopped daemon keeps it): it never answers as failed.
// A call that failed sooner was answered: a keyring that is missing (no
// Secret Service on the bus, no collection to keep secrets in) or that
// refuses answers at once, and that failure is the call's answer.
class KeychainBackend final : public SecretBackend {
public:
    void read(const QString& key, ReadDone done) override;
    void write(const QString& key, const QString& value, WriteDone done) override;
    void remove(const QString& key, RemoveDone done) override;

    // A failed call that took this long met the bus's time limit for an
    // answer (25 s) rather than an answer of the keyring.
    static constexpr int kUnansweredAfterMs = 20000;

private:
    struct Outcome {
        int error = 0; // QKeychain::Error
        QString value;
    };
    // Runs the job `make` makes, again whenever the keyring leaves it
    // unanswered, and gives the outcome to done.
    void run(const QString& what, std::function<QKeychain::Job*()> make, std::function<void(const Outcome&)> done);

    QObject m_guard;
};
