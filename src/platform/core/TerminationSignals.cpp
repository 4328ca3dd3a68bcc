/*
 * Turns termination signals into received() emissions: install() opens a socket pair and its
 * notifier before registering the handler, whose flag answers anyReceived() at once while its byte
 * waits for readPending() on the event loop.
 */
#include "platform/core/TerminationSignals.h"

#include "platform/core/Log.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Global because a signal handler gets no object pointer; the notifier watches [0], the handler
// writes to [1].
int g_pipe[2] = { -1, -1 };
// Set by the handler; never cleared (every handled signal ends the program).
volatile std::sig_atomic_t g_received = 0;

extern "C" void onTerminationSignal(int signal)
{
    g_received = 1;
    // write() may change errno, which the interrupted code may be about to check.
    const int saved = errno;
    const char number = char(signal);
    // Nothing else is safe here; a full pipe drops the byte (one is enough).
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}
}

bool TerminationSignals::anyReceived()
{
    return g_received != 0;
}

QList<int> TerminationSignals::handledSignals()
{
    return { SIGTERM, SIGINT, SIGHUP };
}

bool TerminationSignals::install()
{
    if (m_notifier)
        return true;
    // Non-blocking, so that a full pair cannot stall the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        Log::line(QStringLiteral("termination signals: no pipe"));
        return false;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    // The call stands before "&& ok", so one failure does not skip the remaining signals.
    for (const int signal : handledSignals())
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    if (!ok)
        Log::line(QStringLiteral("termination signals: handler not installed"));
    return ok;
}

void TerminationSignals::readPending()
{
    char numbers[16];
    const ssize_t n = ::read(g_pipe[0], numbers, sizeof numbers);
    // One byte per signal, so two quick ones give two emissions; a failed read gives -1 and none.
    for (ssize_t i = 0; i < n; ++i) {
        Log::line(QStringLiteral("signal %1: stopping").arg(int(numbers[i])));
        emit received(int(numbers[i]));
    }
}
