#include "program/ProgramShutdown.h"

#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TerminationSignals.h"
#include "speech/audio/QuitGuard.h"
#include "speech/session/LiveSession.h"
#include "speech/share/SubtitleTool.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>

ProgramShutdown::ProgramShutdown(TerminationSignals& termination, LiveSession& session, SubtitleTool& liveShare)
    : m_termination(termination)
    , m_session(session)
    , m_liveShare(liveShare)
{
}

void ProgramShutdown::install(SingleInstance* instance)
{
    if (instance) {
        m_instance = instance;
        // A start that comes once the end is asked for (a signal not read
        // yet included) is not taken: it waits for this copy's end and runs.
        instance->setEndingCheck([this] { return m_ran || TerminationSignals::anyReceived(); });
    }
    if (m_installed)
        return;
    m_installed = true;
    m_termination.install();
    connect(&m_termination, &TerminationSignals::received, this, [this](int) { run(); });
    // The desktop session ends: everything is saved before the session
    // manager may end the process.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { run(); }, Qt::DirectConnection);
    // A quit that did not come through here (the session manager's last
    // word) still runs the steps before the loop ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { runSteps(); });
}

void ProgramShutdown::runSteps()
{
    if (m_ran)
        return;
    m_ran = true;
    m_running = true;
    emit begun();
    Log::line(QStringLiteral("shutdown: stopping the live session"));
    LiveSession& session = m_session;
    session.stop();
    if (session.isActive()) {
        // The last answers of the service are still coming: the session is
        // saved once they are in (the session bounds the wait itself).
        Log::line(QStringLiteral("shutdown: waiting for the last answers of the speech service"));
        QEventLoop wait;
        connect(&session, &LiveSession::stateChanged, &wait, [&wait](LiveSessionState state) {
            if (state == LiveSessionState::idle)
                wait.quit();
        });
        QTimer::singleShot(LiveSession::kStopWaitMs + 2000, &wait, &QEventLoop::quit);
        m_wait = &wait;
        if (session.isActive())
            wait.exec();
        m_wait = nullptr;
        // A second quit ends the wait early: what came is saved now.
        session.saveWaitingStop();
    }
    emit step(QStringLiteral("session stopped"));
    QuitGuard::runNow();
    emit step(QStringLiteral("routing restored"));
    m_liveShare.close();
    if (m_instance)
        m_instance->close();
    emit step(QStringLiteral("sockets closed"));
    m_running = false;
}

void ProgramShutdown::run()
{
    if (m_running) {
        // Asked again while the steps run (in their wait): the wait ends
        // now, and the steps go on to their end, which ends the loop.
        Log::line(QStringLiteral("shutdown: asked again; the waits end now"));
        if (m_wait)
            m_wait->quit();
        return;
    }
    runSteps();
    emit step(QStringLiteral("leaving"));
    QCoreApplication::exit(0);
}
