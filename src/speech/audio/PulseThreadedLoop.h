#pragma once

#include <QString>
#include <atomic>
#include <functional>

struct pa_threaded_mainloop;
struct pa_context;
struct PulseLibrary;

// A PulseAudio context on its own event thread. Stream callbacks run on that
// thread; everything else that touches the context or its streams takes the
// loop's lock first. Connecting has a deadline, so a missing or stuck sound
// server never holds the caller longer than asked. The client library is
// loaded with the first loop; without it connect() fails as when no server
// answers.
class PulseThreadedLoop {
public:
    explicit PulseThreadedLoop(const char* clientName = "corvel");
    ~PulseThreadedLoop();
    PulseThreadedLoop(const PulseThreadedLoop&) = delete;
    PulseThreadedLoop& operator=(const PulseThreadedLoop&) = delete;

    // Starts the event thread and connects; false (with the reason in
    // errorText) when no server answers in time.
    bool connect(int timeoutMs);

    void lock();
    void unlock();
    // Wakes a thread that waits on the loop (called from a callback).
    void signal();
    // Waits for signal() or until the deadline passes; the lock is held.
    void waitUntil(const std::function<bool()>& done, int timeoutMs);
    // While the flag is set (by any thread), connect() and waitUntil() give
    // up at once.
    void setCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }

    // Stops the event thread; when it returns no callback runs any more.
    void stop();

    pa_context* context() const { return m_context; }
    // The client library's entry points; only after a successful connect().
    const PulseLibrary& library() const { return *m_pa; }
    int errorCode() const { return m_error; }
    QString errorText() const;

private:
    const PulseLibrary* m_pa = nullptr;
    QString m_missing; // why the client library is missing
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_running = false;
    int m_error = 0;
    const std::atomic<bool>* m_cancel = nullptr;
};
