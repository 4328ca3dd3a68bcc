#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QThreadPool;

// Main-queue and global-queue helpers over the Qt event loop and a thread
// pool of the program's own.
namespace Queue {
// Runs fn on the GUI thread, after the current event; with a context it is
// dropped when the context is gone first.
void main(std::function<void()> fn, QObject* context = nullptr);
// The completion of work that answers later: calling it posts done(value)
// to the context's thread (the GUI thread without one) by main(), so done
// runs only while the context, when given, lives; a context gone before the
// call drops it at once.
template <typename T> std::function<void(T)> completion(QObject* context, std::function<void(T)> done)
{
    return [guard = QPointer<QObject>(context), hasContext = context != nullptr, done = std::move(done)](T value) {
        // One read of the guard: the context checked is the one posted to.
        QObject* target = guard.data();
        if (!done || (hasContext && !target))
            return;
        main([done, value = std::move(value)] { done(value); }, target);
    };
}
// Runs fn on the GUI thread after ms milliseconds, unless the context is gone.
void after(int ms, QObject* context, std::function<void()> fn);
// Runs fn on a thread of the program's own pool, never on Qt's global pool:
// Qt splits some of the window's painting (large fills, image conversions
// and scaling) over its global pool and the window's thread waits for those
// threads, so a job that waits on a server or a disk must not hold one.
void global(std::function<void()> fn);
// The pool global() runs its jobs on (for QtConcurrent::run and the like).
// The application's end waits for its jobs, as it does for Qt's own pool.
QThreadPool& pool();
bool isMainThread();
}
