/*
 * Fills the global pool with waiting jobs and lets them go on destruction.
 */
#include "support/GlobalPoolHold.h"

#include <QThreadPool>

GlobalPoolHold::GlobalPoolHold(int holdMs)
    : m_count(QThreadPool::globalInstance()->maxThreadCount())
{
    for (int i = 0; i < m_count; ++i)
        QThreadPool::globalInstance()->start([this, holdMs] {
            m_started.release();
            m_release.tryAcquire(1, holdMs);
        });
    m_started.acquire(m_count);
}

GlobalPoolHold::~GlobalPoolHold()
{
    m_release.release(m_count);
    // The jobs use this object's semaphores, so they must finish before those are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}
