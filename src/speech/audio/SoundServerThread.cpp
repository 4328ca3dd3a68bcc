/*
 * Runs posted jobs one at a time on a worker thread, and idle work in the gaps between them.
 * Callers change the queue, the idle work and the finishing flag under one mutex and wake the loop
 * in run(), which lets go of the mutex while a job or idle work runs, so that either may post
 * more. waitForJobs() sleeps on a second condition, signalled when a job ends with nothing queued
 * behind it or when finish() begins to close down.
 */
#include "speech/audio/SoundServerThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <chrono>
#include <utility>

namespace {
// How long one wait for the jobs lasts before the caller's events run again.
constexpr std::chrono::milliseconds kEventSlice { 10 };
}

// m_thread is the last member declared, so the mutex, conditions and queue that run() uses exist
// before the thread starts.
SoundServerThread::SoundServerThread()
    : m_thread([this] { run(); })
{
}

SoundServerThread::~SoundServerThread()
{
    finish();
}

bool SoundServerThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SoundServerThread::post(std::function<void()> job)
{
    {
        std::lock_guard guard(m_lock);
        if (m_finishing || !job)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SoundServerThread::setIdleWork(std::function<bool()> work, int intervalMs)
{
    {
        std::lock_guard guard(m_lock);
        m_idleWork = std::move(work);
        m_idleIntervalMs = intervalMs;
        ++m_idleGeneration;
    }
    m_wake.notify_all();
}

bool SoundServerThread::waitForJobs(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            // A job under way has already left m_jobs, so an empty queue alone does not mean that
            // the work is done.
            const auto done = [this] { return m_finishing || (m_jobs.empty() && !m_running); };
            if (m_jobsDone.wait_for(lock, kEventSlice, done))
                return true;
        }
        if (deadline.hasExpired())
            return false;
        // The mutex is free here, so an event handler may post; a job it adds is waited for as
        // well.
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void SoundServerThread::whenFinishing(std::weak_ptr<void> owner, std::function<void()> giveUp)
{
    std::lock_guard guard(m_lock);
    // Entries of owners that are gone are dropped at each registration, so the list does not grow
    // with every start ever made.
    std::erase_if(m_giveUps, [](const auto& entry) { return entry.first.expired(); });
    m_giveUps.emplace_back(std::move(owner), std::move(giveUp));
}

void SoundServerThread::finish()
{
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> giveUps;
    {
        std::lock_guard guard(m_lock);
        giveUps = std::exchange(m_giveUps, {});
    }
    // Called without the mutex, and before the join, which would otherwise last as long as the
    // job's own waits on the server.
    for (const auto& [owner, giveUp] : giveUps) {
        if (const std::shared_ptr<void> alive = owner.lock())
            giveUp();
    }
    {
        std::lock_guard guard(m_lock);
        m_finishing = true;
        m_jobs.clear();
        m_idleWork = nullptr;
    }
    m_wake.notify_all();
    m_jobsDone.notify_all();
    if (m_thread.joinable() && !isCurrent())
        m_thread.join();
}

void SoundServerThread::run()
{
    std::unique_lock lock(m_lock);
    while (!m_finishing) {
        if (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
            lock.unlock();
            job();
            // Destroys what the job captured while the mutex is free and before the job counts as
            // finished.
            job = nullptr;
            lock.lock();
            m_running = false;
            if (m_jobs.empty())
                m_jobsDone.notify_all();
            continue;
        }
        if (!m_idleWork) {
            m_wake.wait(lock, [this] { return m_finishing || !m_jobs.empty() || m_idleWork; });
            continue;
        }
        const unsigned generation = m_idleGeneration;
        const auto interrupted
            = [&] { return m_finishing || !m_jobs.empty() || generation != m_idleGeneration || !m_idleWork; };
        if (m_wake.wait_for(lock, std::chrono::milliseconds(m_idleIntervalMs), interrupted))
            continue;
        // A copy, since setIdleWork() may replace m_idleWork while this one runs.
        std::function<bool()> work = m_idleWork;
        lock.unlock();
        const bool done = work();
        lock.lock();
        // Work that was replaced during its own run must not erase its successor: if it began at
        // generation 3 and the count is now 4, the new work stays.
        if (done && generation == m_idleGeneration)
            m_idleWork = nullptr;
    }
}
