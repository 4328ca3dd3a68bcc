#include "speech/audio/PulseThreadedLoop.h"

#include <QElapsedTimer>
#include <QThread>
#include <pulse/pulseaudio.h>

PulseThreadedLoop::PulseThreadedLoop(const char* clientName)
{
    m_loop = pa_threaded_mainloop_new();
    if (m_loop)
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName);
}

PulseThreadedLoop::~PulseThreadedLoop()
{
    stop();
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

bool PulseThreadedLoop::connect(int timeoutMs)
{
    if (!m_loop || !m_context) {
        m_error = PA_ERR_INTERNAL;
        return false;
    }
    pa_context_set_state_callback(
        m_context,
        [](pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); },
        m_loop);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_error = pa_context_errno(m_context);
        return false;
    }
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        m_error = PA_ERR_INTERNAL;
        return false;
    }
    m_running = true;
    lock();
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    waitUntil(
        [&] {
            state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        timeoutMs);
    const bool ready = state == PA_CONTEXT_READY;
    if (!ready)
        m_error = PA_CONTEXT_IS_GOOD(state) ? PA_ERR_TIMEOUT : pa_context_errno(m_context);
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    unlock();
    return ready;
}

void PulseThreadedLoop::lock()
{
    if (m_running)
        pa_threaded_mainloop_lock(m_loop);
}

void PulseThreadedLoop::unlock()
{
    if (m_running)
        pa_threaded_mainloop_unlock(m_loop);
}

void PulseThreadedLoop::signal()
{
    if (m_loop)
        pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseThreadedLoop::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Polls with the lock released in between: the loop has no timed wait,
    // and this runs only while a stream is being set up or taken down.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        unlock();
        QThread::usleep(1000);
        lock();
    }
}

void PulseThreadedLoop::stop()
{
    if (!m_running)
        return;
    pa_threaded_mainloop_stop(m_loop);
    m_running = false;
}

QString PulseThreadedLoop::errorText() const
{
    return QString::fromUtf8(pa_strerror(m_error));
}
