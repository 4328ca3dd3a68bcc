#pragma once

#include <QObject>
#include <QPointer>

class LiveSession;
class QEventLoop;
class SingleInstance;
class SubtitleTool;
class TerminationSignals;

// The program's one way to end. Whatever asks for it (SIGTERM, SIGINT or
// SIGHUP, the desktop session's end, Ctrl+Q, the tray's 退出, closing the
// main window where the desktop has no tray), the same steps run once, in
// this order: the live session stops (its rows saved, its recording
// closed), the sound routing is put back, the sockets close (the live share
// and the single-instance channel), and the event loop ends with status 0.
// A request that comes while the steps run (a second SIGTERM, say) ends
// their waits early, so that what came is saved at once; the steps
// themselves all run. From the request on, the single-instance channel
// takes no start's message: a start then waits for this copy's end and
// runs.
class ProgramShutdown : public QObject {
    Q_OBJECT
public:
    // The signals it listens to, the session it stops and the live share it
    // closes are the program's.
    ProgramShutdown(TerminationSignals& termination, LiveSession& session, SubtitleTool& liveShare);

    // Connects every quit request to run(); the channel is closed on the way.
    void install(SingleInstance* instance = nullptr);
    // The steps, once, then the event loop ends (status 0).
    void run();
    // The steps without ending the loop (it is ending already).
    void runSteps();
    // Whether the steps have begun.
    bool hasBegun() const { return m_ran; }

signals:
    // Once, when the steps begin: work the quit leaves stops here.
    void begun();
    // Each step as it is done: "session stopped", "routing restored",
    // "sockets closed", "leaving".
    void step(const QString& name);

private:
    TerminationSignals& m_termination;
    LiveSession& m_session;
    SubtitleTool& m_liveShare;
    QPointer<SingleInstance> m_instance;
    bool m_installed = false;
    bool m_ran = false;
    bool m_running = false; // the steps are running
    // The wait for the session's last answers, while it runs.
    QPointer<QEventLoop> m_wait;
};
