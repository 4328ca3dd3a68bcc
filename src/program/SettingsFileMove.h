#pragma once

#include "records/SavedSessionStore.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

// The one-time moves out of the settings file of an earlier version: each
// saved-session list ("historys" and a user id) into its session store, and
// the pictures inside picture-history records ("imageHistorys" and a user
// id) into files. The files are written off the GUI thread and synced once;
// the settings file drops a list (or takes the records naming the files)
// only once every file was written and read back whole. A move cut short
// (the program killed, the disk full) loses nothing: the settings keep the
// list and the next start finishes it.
class Defaults;
class SettingsFileMove : public QObject {
    Q_OBJECT
public:
    explicit SettingsFileMove(Defaults& defaults, QObject* parent = nullptr);

    // Starts the move of what the settings still hold; false (and nothing
    // started) when there is nothing to move.
    bool start();
    bool isRunning() const { return m_running; }
    // Blocks until a started move is done (tests, and the quit).
    void waitForFinished();

    static QString progressText(int done, int total);
    static QString failedText();

signals:
    void progress(int done, int total);
    // ok: every list moved.
    void finished(bool ok);

private:
    struct Job {
        QString key;
        bool sessions = true; // else pictures
        QJsonArray before;
        QJsonArray after; // pictures: the moved records
        bool ok = false;
        // Sessions: held while the list moves.
        std::shared_ptr<SavedSessionStore::MovingMark> moving;
    };
    void apply();

    Defaults& m_defaults;
    QList<Job> m_jobs;
    bool m_running = false;
    class Worker;
    Worker* m_worker = nullptr;
};
