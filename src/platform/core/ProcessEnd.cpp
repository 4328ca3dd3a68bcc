#include "platform/core/ProcessEnd.h"

#include "platform/core/Log.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {
std::atomic<int> g_unjoined { 0 };

[[noreturn]] void leaveNow(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}
}

ProcessEnd::Unjoined::Unjoined()
{
    g_unjoined.fetch_add(1);
}

ProcessEnd::Unjoined::~Unjoined()
{
    g_unjoined.fetch_sub(1);
}

int ProcessEnd::unjoined()
{
    return g_unjoined.load();
}

int ProcessEnd::leave(int status)
{
    if (m_leaving)
        return m_status;
    m_leaving = true;
    m_status = status;
    // A thread of its own that shares nothing with the rest of the end: it
    // sleeps out the bound and ends the process if main has not by then.
    std::thread([status] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBoundMs));
        // Written directly: the program's own objects may be going already.
        static const char note[] = "exit: the end took too long; leaving now\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, sizeof note - 1);
        leaveNow(status);
    }).detach();
    return status;
}

ProcessEnd::~ProcessEnd()
{
    if (!m_leaving || unjoined() == 0)
        return;
    Log::line(QStringLiteral("exit: leaving with %1 piece(s) of work still being given up").arg(unjoined()));
    leaveNow(m_status);
}
