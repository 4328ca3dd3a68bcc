/*
 * Starts one shared thread on demand and ends it through a routine that Qt runs when the
 * application object is destroyed.
 */
#include "speech/spx/SpeechThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace spx {

namespace {
    QMutex g_mutex;
    QThread* g_thread = nullptr;

    void stopThread()
    {
        QMutexLocker lock(&g_mutex);
        if (!g_thread)
            return;
        g_thread->quit();
        g_thread->wait(3000);
        delete g_thread;
        g_thread = nullptr;
    }
}

QThread* SpeechThread::instance()
{
    // Held across check and start, so simultaneous first callers get the same thread.
    QMutexLocker lock(&g_mutex);
    if (!g_thread) {
        g_thread = new QThread;
        g_thread->setObjectName(QStringLiteral("speech"));
        g_thread->start();
        qAddPostRoutine(stopThread);
    }
    return g_thread;
}

}
