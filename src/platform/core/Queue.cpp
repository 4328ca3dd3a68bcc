/*
 * Moves work between threads: main() and after() post to the thread of the context or, without
 * one, of the application object, while global() uses a private pool. With neither context nor
 * application, posted work is dropped.
 */
#include "platform/core/Queue.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace {

// The jobs still running when the application ends are waited for while it
// still exists.
void waitAtTheEnd()
{
    Queue::pool().waitForDone();
}

}

namespace Queue {

void main(std::function<void()> fn, QObject* context)
{
    QObject* target = context ? context : QCoreApplication::instance();
    if (!target)
        return;
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

void after(int ms, QObject* context, std::function<void()> fn)
{
    QObject* target = context ? context : QCoreApplication::instance();
    if (!target)
        return;
    // A timer needs an event loop in the thread that starts it, which a pool thread lacks, so
    // other threads hop to the target's first; ms counts from there.
    if (QThread::currentThread() == target->thread()) {
        QTimer::singleShot(ms, target, std::move(fn));
        return;
    }
    QMetaObject::invokeMethod(
        target, [ms, target, fn = std::move(fn)]() mutable { QTimer::singleShot(ms, target, std::move(fn)); },
        Qt::QueuedConnection);
}

void global(std::function<void()> fn)
{
    pool().start(std::move(fn));
}

QThreadPool& pool()
{
    static QThreadPool jobs;
    static const bool waited = [] {
        // Registered with the first use of the pool, and only once.
        qAddPostRoutine(waitAtTheEnd);
        return true;
    }();
    Q_UNUSED(waited);
    return jobs;
}

bool isMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

}
