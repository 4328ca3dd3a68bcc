#include "speech/audio/QuitGuard.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

int g_signalPipe[2] = { -1, -1 };

void onSignal(int signo)
{
    // Async-signal-safe only: note the signal, and let a second one end the
    // program the default way in case the event loop does not answer.
    const char byte = char(signo);
    [[maybe_unused]] ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
}

struct Guard {
    std::vector<std::function<void()>> work;
    bool ran = false;
    bool installed = false;
};

Guard& guard()
{
    static Guard g;
    return g;
}

void install()
{
    Guard& g = guard();
    if (g.installed || !QCoreApplication::instance())
        return;
    g.installed = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { QuitGuard::runNow(); });
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(g_signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        QuitGuard::runNow();
        QCoreApplication::exit(128 + byte);
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}

namespace QuitGuard {

void add(std::function<void()> work)
{
    install();
    guard().work.push_back(std::move(work));
}

void runNow()
{
    Guard& g = guard();
    if (g.ran)
        return;
    g.ran = true;
    for (const auto& work : g.work)
        work();
}

}
