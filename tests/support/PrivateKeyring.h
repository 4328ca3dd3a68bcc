#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

// The desktop keyring daemon (gnome-keyring, Secret Service) on a session bus
// of its own, started as scripts/test-env starts it: an unlocked throw-away
// keyring in a folder of this object's own. A test may stop it (SIGSTOP) and
// let it go on, as a machine whose cores are all busy does to a daemon,
// without touching the keyring the other tests share. Without the daemon it
// is a desktop with no keyring: nothing serves the Secret Service on the bus,
// and the bus starts none on demand. A daemon without a collection serves
// the Secret Service but has no keyring to keep secrets in, and cannot ask
// the user to make one (the bus starts no prompt): it refuses a secret at
// once. The bus and the daemon end with this object, or with the test
// process if it dies first.
class PrivateKeyring {
public:
    enum class Daemon { running, none, withoutCollection };
    explicit PrivateKeyring(Daemon daemon = Daemon::running);
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // True once the bus runs and (unless there is to be none) the daemon
    // serves the Secret Service on it; otherwise error() says why.
    bool isRunning() const { return m_ready; }
    QString error() const { return m_error; }
    QString busAddress() const { return m_busAddress; }

    // A process environment whose session bus is this one.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // Stops the daemon (SIGSTOP) and lets it go on (SIGCONT).
    bool stop();
    bool resume();
    bool isStopped() const { return m_stopped; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_daemon;
    QString m_busAddress;
    qint64 m_daemonPid = 0;
    bool m_ready = false;
    bool m_stopped = false;
    QString m_error;
};
