#pragma once

#include "platform/core/Defaults.h"
#include "records/SavedSessionStore.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

// The one-time moves out of the settings file of an earlier version: each
// saved-session list ("historys" and a user id) into its session store, and
// the pictures inside picture-history records ("imageHistorys" and a user
// id) into files. The files are written off the GUI thread and synced once;
// the settings file drops a list (or takes the records naming the files)
// only once every file was written and read back whole. A move cut short
// (the program killed, the disk full) loses nothing: the settings keep the
// list and the next start finishes it.
//
// A list the settings hold as its text (a large one, not yet read) is read
// on the worker, not on the GUI thread, and the settings hold their writes
// while the move runs: a setting changed meanwhile does not rewrite the
// whole list, and reaches the file with the shrunk settings at the end (the
// writes are held from construction, so that what is stored before the move
// starts waits as well). The
// memory the move used is handed back to the system when it ends.
//
// A quit does not wait for the move (leaveForQuit): one not started yet
// does not start, and one that runs stops before its next session file and
// is left as it is, as a kill would leave it; the process's end does not
// wait for its thread (see ProcessEnd).
class SettingsFileMove : public QObject {
    Q_OBJECT
public:
    explicit SettingsFileMove(Defaults& defaults, QObject* parent = nullptr);
    // A move still running is waited for.
    ~SettingsFileMove() override;

    // Starts the move of what the settings still hold; false (and nothing
    // started) when there is nothing to move.
    bool start();
    bool isRunning() const { return m_running; }
    // Blocks until a started move is done (tests).
    void waitForFinished();
    // The program quits: nothing starts any more, a running move stops
    // before its next session file and is left as it is (finished is not
    // emitted), and the settings' writes are let go.
    void leaveForQuit();

    static QString failedText();

signals:
    void progress(int done, int total);
    // ok: every list moved.
    void finished(bool ok);

private:
    struct Job {
        QString key;
        bool sessions = true; // else pictures
        // Sessions: the list as the settings hold its text, read on the
        // worker into `before`; none when the settings had read it.
        std::optional<Defaults::HeldText> text;
        QJsonArray before;
        QJsonArray after; // pictures: the moved records
        bool ok = false;
        // Sessions: held while the list moves.
        std::shared_ptr<SavedSessionStore::MovingMark> moving;
        bool unreadable = false; // its text did not read: nothing moves
    };
    void apply();
    void releaseSettings();

    Defaults& m_defaults;
    QList<Job> m_jobs;
    bool m_running = false;
    bool m_left = false; // left for the quit
    // Set when the move is left: the worker stops at its next step.
    std::atomic<bool> m_stop { false };
    bool m_holding = true; // the settings' writes, from construction to the end
    class Worker;
    Worker* m_worker = nullptr;
    // The move's own thread, which works at a lower priority than the GUI
    // thread and ends with the move.
    QThreadPool m_thread;
};
