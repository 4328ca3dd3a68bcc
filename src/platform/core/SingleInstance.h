#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class StateFileLock;

// One running copy per user session. The copy that holds the lock of the
// channel runs; a later start sends it a message (one line of text; "raise"
// brings its window forward) and ends, and the running copy hands each line
// it receives to its handler, so that new requests are new words.
//
// The channel is a local socket "<name>.instance" in $XDG_RUNTIME_DIR (a
// folder of the user's login session that only the user may enter), or,
// where that is unset or not owner-only, in "<temp>/<name>-<uid>", a folder
// made owner-only by this program. A folder or a socket of another user is
// never used, and each end checks that the process on the other end belongs
// to the same user. Without a trusted folder the program runs on its own.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QString raiseMessage = QStringLiteral("raise");

    // name: "corvel" for the program; tests give their own.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The folder for the socket: $XDG_RUNTIME_DIR when it is an owner-only
    // folder of this user, else "<temp>/<name>-<uid>" (made when missing)
    // when that is one; empty when neither is.
    static QString socketFolder(const QString& name);
    // The socket's path; empty without a trusted folder.
    QString socketPath() const { return m_path; }

    // Takes the channel's lock: true when this process is the one to run
    // (also without a trusted folder), false when another copy runs.
    bool claim();
    // Sends the message to the copy that runs; true when a process of this
    // user took it. Waits a moment for a copy that is still starting.
    bool sendToRunning(const QString& message, int timeoutMs = 3000);
    // A second start: when another copy runs, it is asked to come forward
    // and true comes back (this process then ends).
    bool activateRunning() { return !claim() && sendToRunning(raiseMessage); }
    // After claim(): listens; each message goes to onMessage (GUI thread).
    // False when the channel could not be opened (the program then runs
    // without it).
    bool listen(std::function<void(const QString& message)> onMessage);
    // Stops listening and removes the socket (the program is ending).
    void close();

private:
    void serve(QLocalSocket* socket);

    QString m_path;
    std::unique_ptr<StateFileLock> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void(const QString&)> m_onMessage;
};
