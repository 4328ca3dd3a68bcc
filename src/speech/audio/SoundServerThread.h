#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The one thread on which the program waits for the sound server. Routing
// the computer's own sound and opening a capture stream can take seconds
// on a slow server (a session manager stalled on its disk), and the
// window's thread never waits on one. Jobs run one after another, in the
// order they were posted, so a switch, the capture started after it and
// the restore after that keep their order. What a job reports goes back to
// the GUI thread (Queue::main).
class SoundServerThread {
public:
    SoundServerThread();
    ~SoundServerThread();
    SoundServerThread(const SoundServerThread&) = delete;
    SoundServerThread& operator=(const SoundServerThread&) = delete;

    // Runs job on the thread after those posted before it; nothing once the
    // thread has finished.
    void post(std::function<void()> job);
    // Work for the time no job waits: run every intervalMs until it returns
    // true (it is done) or other work replaces it; a job posted meanwhile
    // runs first. An empty work ends it.
    void setIdleWork(std::function<bool()> work, int intervalMs);
    // Waits, running the calling thread's events (the window repaints and
    // takes clicks), until every job posted so far has run, or at most
    // timeoutMs; true when they have.
    bool waitForJobs(int timeoutMs);
    // Ends the thread once the job under way returns; the jobs still
    // waiting are dropped. Later posts do nothing. The job under way is
    // asked to give up its waits first (see whenFinishing), so that the
    // program ends without waiting on a slow server.
    void finish();
    // What finish() calls, from its own thread, to make a job that waits
    // on the server give up (it sets flags the job's waits read); only
    // while owner lives.
    void whenFinishing(std::weak_ptr<void> owner, std::function<void()> giveUp);
    // Whether the caller runs on this thread.
    bool isCurrent() const;

private:
    void run();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_jobsDone;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false; // a job runs
    std::function<bool()> m_idleWork;
    int m_idleIntervalMs = 1000;
    unsigned m_idleGeneration = 0;
    bool m_finishing = false;
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> m_giveUps;
    std::thread m_thread;
};
