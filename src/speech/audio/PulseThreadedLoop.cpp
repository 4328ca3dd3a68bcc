/*
 * Runs a PulseAudio context on a thread of its own and lets other threads wait for it with a
 * deadline. The constructor builds the loop and the context, and connect() starts the thread and
 * waits for the context to settle. The destructor goes the other way, first the thread, then the
 * context, then the loop, since the context uses the loop's API.
 */
#include "speech/audio/PulseThreadedLoop.h"

#include "platform/core/PulseLibrary.h"

#include <QElapsedTimer>
#include <QThread>

PulseThreadedLoop::PulseThreadedLoop(const char* clientName)
{
    m_pa = PulseLibrary::load(&m_missing);
    if (m_pa)
        m_loop = m_pa->threadedMainloopNew();
    if (m_loop)
        m_context = m_pa->contextNew(m_pa->threadedMainloopGetApi(m_loop), clientName);
}

PulseThreadedLoop::~PulseThreadedLoop()
{
    stop();
    if (m_context) {
        m_pa->contextDisconnect(m_context);
        m_pa->contextUnref(m_context);
    }
    if (m_loop)
        m_pa->threadedMainloopFree(m_loop);
}

bool PulseThreadedLoop::connect(int timeoutMs)
{
    if (!m_loop || !m_context) {
        m_error = PA_ERR_INTERNAL;
        return false;
    }
    m_pa->contextSetStateCallback(
        m_context, [](pa_context*, void* self) { static_cast<PulseThreadedLoop*>(self)->signal(); }, this);
    // Without autospawn a missing server is reported as an error instead of being started by the
    // client library.
    if (m_pa->contextConnect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        m_error = m_pa->contextErrno(m_context);
        return false;
    }
    if (m_pa->threadedMainloopStart(m_loop) < 0) {
        m_error = PA_ERR_INTERNAL;
        return false;
    }
    // Must be set before lock(), which does nothing while it is false.
    m_running = true;
    lock();
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    waitUntil(
        [&] {
            state = m_pa->contextGetState(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        timeoutMs);
    const bool ready = state == PA_CONTEXT_READY;
    // A state that is still good here means the wait ran out or was cancelled, for which the
    // context has no error of its own.
    if (!ready)
        m_error = PA_CONTEXT_IS_GOOD(state) ? PA_ERR_TIMEOUT : m_pa->contextErrno(m_context);
    m_pa->contextSetStateCallback(m_context, nullptr, nullptr);
    unlock();
    return ready;
}

void PulseThreadedLoop::lock()
{
    if (m_running)
        m_pa->threadedMainloopLock(m_loop);
}

void PulseThreadedLoop::unlock()
{
    if (m_running)
        m_pa->threadedMainloopUnlock(m_loop);
}

void PulseThreadedLoop::signal()
{
    if (m_loop)
        m_pa->threadedMainloopSignal(m_loop, 0);
}

void PulseThreadedLoop::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Polls with the lock released in between: the loop has no timed wait,
    // and this runs only while a stream is being set up or taken down.
    QElapsedTimer timer;
    timer.start();
    // The condition is tested first, so one that already holds costs no sleep, and even a timeout
    // of 0 tests it once.
    while (!done() && timer.elapsed() < timeoutMs && !(m_cancel && m_cancel->load())) {
        // The event thread needs the lock to move the state on; if it were kept, the condition
        // could not change before the deadline.
        unlock();
        QThread::usleep(1000);
        lock();
    }
}

void PulseThreadedLoop::stop()
{
    if (!m_running)
        return;
    // The caller must not hold the lock here: this joins the event thread, which needs the lock to
    // finish.
    m_pa->threadedMainloopStop(m_loop);
    m_running = false;
}

QString PulseThreadedLoop::errorText() const
{
    if (!m_pa)
        return m_missing;
    return QString::fromUtf8(m_pa->strerror(m_error));
}
