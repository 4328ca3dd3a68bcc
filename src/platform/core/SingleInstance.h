#pragma once

#include <QList>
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
// it receives to its handler, so that new requests are new words. A copy
// that is ending answers that it is (it takes no message), and the start
// waits for its end and runs.
//
// The channel is a local socket "<name>.instance" with its lock file
// "<name>.instance.lock" in the first of these owner-only folders of this
// user where both can be used: $XDG_RUNTIME_DIR (a folder of the user's
// login session that only the user may enter), "<temp>/<name>-<uid>" and
// "<state home>/<name>" (both made owner-only by this program). A folder,
// lock file or socket of another user is never used, nor a file or folder at
// the socket's name: such a place is passed over (every start passes over
// the same ones, so all meet in the same place) and named in obstacles().
// Each end checks that the process on the other end belongs to the same
// user. Without a usable place the program runs on its own.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QString raiseMessage = QStringLiteral("raise");
    // How long a start waits for a copy that said it is ending, from its
    // answer on (its orderly end and the process's end are bounded well
    // below this).
    static constexpr int kEndingWaitMs = 60000;

    // What made a place unusable.
    struct Obstacle {
        enum class Kind {
            // The folder is not an owner-only folder of this user.
            folder,
            // A file, folder or socket of another user at the name.
            otherUser,
            // Something of this user that is not the channel at the name (a
            // plain file or folder at the socket's name, a link).
            somethingElse,
            // The lock file cannot be made or opened (a read-only folder).
            cannotCreate,
            // The socket's path is longer than a Unix socket address holds.
            pathTooLong,
        };
        Kind kind;
        QString path;
        // What failed, for the log.
        QString detail;
    };

    // name: "corvel" for the program; tests give their own.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The folders a place is looked for in, in order (owner-only folders of
    // this user only; a missing fallback folder is made owner-only).
    static QStringList socketFolders(const QString& name);
    // The first of them; empty when none is one.
    static QString socketFolder(const QString& name);
    // The socket's path; empty without a usable place.
    QString socketPath() const { return m_path; }
    // What was in the way of the places passed over.
    const QList<Obstacle>& obstacles() const { return m_obstacles; }

    // Takes the channel's lock: true when this process is the one to run
    // (also without a usable place), false when another copy runs.
    bool claim();
    // The claim is held until the process ends, past close() and the
    // destructor: a copy that is ending is still found by a later start.
    void holdUntilExit();

    // Sends the message to the copy that runs; true when a process of this
    // user took it. Waits a moment for a copy that is still starting.
    bool sendToRunning(const QString& message, int timeoutMs = 3000);

    // What a start does when claim() failed.
    enum class Start {
        // The copy that held the claim ended meanwhile: this one holds it now
        // and runs.
        run,
        // The running copy took the message: this start ends.
        handedOver,
        // A copy holds the claim but neither answered nor ended in time.
        noAnswer,
    };
    // Hands the message to the running copy; while that copy is still
    // starting it waits for its channel, and while it is ending (it says so,
    // or it holds the claim but no longer listens) it waits for it to end
    // and claims. A copy that said it is ending is waited for up to
    // kEndingWaitMs from its answer, also when timeoutMs is shorter.
    Start handOverOrRun(const QString& message, int timeoutMs = 10000);

    // A second start: when another copy runs, it is asked to come forward
    // and true comes back (this process then ends).
    bool activateRunning() { return !claim() && sendToRunning(raiseMessage); }
    // After claim(): listens; each message goes to onMessage (GUI thread).
    // False when the channel could not be opened (the program then runs
    // without it).
    bool listen(std::function<void(const QString& message)> onMessage);
    // Asked as each message comes in: while it says this copy is ending,
    // the message is not taken and its start is told so.
    void setEndingCheck(std::function<bool()> isEnding) { m_ending = std::move(isEnding); }
    // Stops listening and removes the socket (the program is ending). The
    // claim stays until the destructor, or the process's end after
    // holdUntilExit(): a later start meanwhile waits for the end.
    void close();

private:
    void serve(QLocalSocket* socket);
    // What the copy at the socket answered a message.
    enum class Answer {
        taken,
        ending, // it is ending and takes nothing
        none, // no copy answered
    };
    // One try.
    Answer sendOnce(const QString& message, int timeoutMs);

    QString m_path;
    std::unique_ptr<StateFileLock> m_lock;
    QList<Obstacle> m_obstacles;
    QLocalServer* m_server = nullptr;
    std::function<void(const QString&)> m_onMessage;
    std::function<bool()> m_ending;
};
