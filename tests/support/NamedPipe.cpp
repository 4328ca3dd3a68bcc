#include "support/NamedPipe.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace NamedPipe {

bool make(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool ends(const QString& path, const std::function<void()>& work, int ms)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // A writer let through by the release below gets EPIPE, not a signal
    // that would end the test.
    void (*pipeHandler)(int) = std::signal(SIGPIPE, SIG_IGN);
    std::thread worker([&] {
        work();
        const std::lock_guard<std::mutex> hold(mutex);
        done = true;
        ended.notify_all();
    });
    std::unique_lock<std::mutex> hold(mutex);
    const bool byItself = ended.wait_for(hold, std::chrono::milliseconds(ms), [&] { return done; });
    // Still waiting on the pipe: both of its ends opened and closed again
    // let a reader see its end and a writer go on.
    while (!done) {
        hold.unlock();
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        hold.lock();
        ended.wait_for(hold, std::chrono::milliseconds(50), [&] { return done; });
    }
    hold.unlock();
    worker.join();
    std::signal(SIGPIPE, pipeHandler);
    return byItself;
}

}
