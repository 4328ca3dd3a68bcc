#include "platform/core/PulseConnection.h"

#include <QElapsedTimer>
#include <QThread>
#include <pulse/pulseaudio.h>

PulseConnection::PulseConnection(const QString& clientName)
{
    m_loop = pa_mainloop_new();
    if (m_loop)
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), clientName.toUtf8().constData());
}

PulseConnection::~PulseConnection()
{
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_mainloop_free(m_loop);
}

bool PulseConnection::iterateUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        // Never block inside the loop: poll and sleep a little instead, so
        // the deadline holds even when the server does not answer.
        if (pa_mainloop_iterate(m_loop, 0, nullptr) < 0)
            return false;
        if (!done())
            QThread::msleep(2);
    }
    return true;
}

bool PulseConnection::connect(int timeoutMs)
{
    if (!m_context)
        return false;
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    bool failed = false;
    const bool ready = iterateUntil(
        [&] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                failed = true;
                return true;
            }
            return state == PA_CONTEXT_READY;
        },
        timeoutMs);
    m_connected = ready && !failed;
    return m_connected;
}

bool PulseConnection::wait(pa_operation* op, int timeoutMs)
{
    if (!op)
        return false;
    const bool done = iterateUntil([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, timeoutMs);
    if (!done)
        pa_operation_cancel(op);
    pa_operation_unref(op);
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
    pa_operation* op = pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* r = static_cast<Result*>(userdata);
            if (info) {
                r->info.defaultSink = QString::fromUtf8(info->default_sink_name ? info->default_sink_name : "");
                r->info.defaultSource = QString::fromUtf8(info->default_source_name ? info->default_source_name : "");
                r->got = true;
            }
        },
        &result);
    if (!wait(op, timeoutMs) || !result.got)
        return false;
    out = result.info;
    return true;
}
