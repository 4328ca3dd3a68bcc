/*
 * Drives a PulseAudio context from the calling thread: the server's answers are handled only while
 * iterateUntil runs the main loop. The constructor prepares loop and context, the two connecting
 * steps set m_connecting and then m_connected, and serverInfo refuses to ask before that. A
 * request's operation goes to wait, which shares its deadline, cancel and hurry checks with
 * connecting.
 */
#include "platform/core/PulseConnection.h"

#include "platform/core/PulseLibrary.h"

#include <QElapsedTimer>
#include <QThread>

PulseConnection::PulseConnection(const QString& clientName)
{
    // Each step needs the one before it, so a missing library leaves loop and context null and
    // startConnecting returns false.
    m_pa = PulseLibrary::load();
    if (m_pa)
        m_loop = m_pa->mainloopNew();
    if (m_loop)
        m_context = m_pa->contextNew(m_pa->mainloopGetApi(m_loop), clientName.toUtf8().constData());
}

PulseConnection::~PulseConnection()
{
    // The context uses the loop's API, so it goes before the loop is freed.
    if (m_context) {
        m_pa->contextDisconnect(m_context);
        m_pa->contextUnref(m_context);
    }
    if (m_loop)
        m_pa->mainloopFree(m_loop);
}

bool PulseConnection::iterateUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the limits, so an outcome already reached counts even with
    // the cancel flag set; a timeoutMs of 0 tests once and never iterates.
    while (!done()) {
        if (timer.elapsed() >= timeoutMs || (m_cancel && m_cancel->load()))
            return false;
        // With timeoutMs 2000 and the flag set after 40 ms, the wait ends at about 100 ms; set
        // after 500 ms, it ends at the next pass.
        if (m_hurry && m_hurry->load() && timer.elapsed() >= kHurryMs)
            return false;
        // Never block inside the loop: poll and sleep a little instead, so
        // the deadline holds even when the server does not answer.
        if (m_pa->mainloopIterate(m_loop, 0, nullptr) < 0)
            return false;
        if (!done())
            QThread::msleep(2);
    }
    return true;
}

bool PulseConnection::connect(int timeoutMs)
{
    return startConnecting() && finishConnecting(timeoutMs) == Progress::ready;
}

bool PulseConnection::startConnecting()
{
    if (!m_context || m_connecting || m_connected)
        return m_connecting || m_connected;
    if (m_pa->contextConnect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    m_connecting = true;
    return true;
}

PulseConnection::Progress PulseConnection::finishConnecting(int timeoutMs)
{
    if (m_connected)
        return Progress::ready;
    if (!m_connecting)
        return Progress::failed;
    bool failed = false;
    const bool settled = iterateUntil(
        [&] {
            const pa_context_state_t state = m_pa->contextGetState(m_context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                failed = true;
                return true;
            }
            return state == PA_CONTEXT_READY;
        },
        timeoutMs);
    // m_connecting stays set, so the next call resumes the same attempt.
    if (!settled)
        return Progress::pending;
    m_connecting = false;
    m_connected = !failed;
    return m_connected ? Progress::ready : Progress::failed;
}

bool PulseConnection::wait(pa_operation* op, int timeoutMs, const std::function<bool()>& giveUp)
{
    if (!op)
        return false;
    const auto finished = [this, op] { return m_pa->operationGetState(op) != PA_OPERATION_RUNNING; };
    // giveUp also ends the loop with true, so finished() is asked again to tell completion from
    // giving up.
    const bool done = iterateUntil([&] { return finished() || (giveUp && giveUp()); }, timeoutMs) && finished();
    // Cancelling keeps the callback from running later, when its userdata, such as serverInfo's
    // local result, is gone.
    if (!done)
        m_pa->operationCancel(op);
    // The reference is dropped on both outcomes, so the caller must not use op afterwards.
    m_pa->operationUnref(op);
    return done;
}

bool PulseConnection::serverInfo(ServerInfo& out, int timeoutMs)
{
    if (!m_connected)
        return false;
    struct Result {
        ServerInfo info;
        bool got = false;
    } result;
    pa_operation* op = m_pa->contextGetServerInfo(
        m_context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* r = static_cast<Result*>(userdata);
            // A null info means the request failed; the operation still ends, so got tells the two
            // apart.
            if (info) {
                r->info.defaultSink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
                r->info.defaultSource = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
                r->info.hostName = QString::fromUtf8(info->host_name ? info->host_name : "");
                r->got = true;
            }
        },
        &result);
    if (!wait(op, timeoutMs) || !result.got)
        return false;
    out = result.info;
    return true;
}

QString PulseConnection::serverAddress() const
{
    if (!m_connected)
        return {};
    const char* server = m_pa->contextGetServer(m_context);
    return QString::fromUtf8(server ? server : "");
}
