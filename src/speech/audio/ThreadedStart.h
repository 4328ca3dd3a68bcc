#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class SoundServerThread;

// One stream made on the sound-server thread, for a caller that must not
// wait for the server: begin() returns at once and the start runs there in
// its turn; end() returns at once too. It gives the start up (at once when
// under way, or before its turn comes) and has the stream, when it opened,
// closed on the thread after the start, so the caller waits neither for a
// start to give up nor for a stream's close (a join of its event thread,
// a server that answers late). The caller keeps what the stream calls back
// from reaching it after end() itself (see Gate). The stream is shared with
// the jobs on the thread, and goes where its last job ends.
class ThreadedStart {
public:
    ThreadedStart() = default;
    ~ThreadedStart();
    ThreadedStart(const ThreadedStart&) = delete;
    ThreadedStart& operator=(const ThreadedStart&) = delete;

    // start gets the flag that gives it up; afterwards failed runs on the
    // thread when it returned false without being given up.
    void begin(SoundServerThread& thread, std::function<bool(const std::atomic<bool>* cancel)> start,
        std::function<void()> failed = {});
    // Gives the start up; stop runs on the thread after it when the stream
    // had opened (and holds what it needs).
    void end(std::function<void()> stop);
    // Runs read with the stream while it is open (and not while it opens or
    // after end()); false when it is not.
    bool whileOpen(const std::function<void()>& read);

    // What a stream calls back with, closed from the caller's side: once
    // close() returned, no call passes any more (close waits only for one
    // under way).
    template <typename Callback> class Gate {
    public:
        explicit Gate(Callback callback)
            : m_callback(std::move(callback))
        {
        }
        template <typename... Args> void call(Args&&... args)
        {
            std::lock_guard guard(m_lock);
            if (m_callback)
                m_callback(std::forward<Args>(args)...);
        }
        // The callback's answer, or closed once the gate is closed.
        template <typename Result, typename... Args> Result callOr(Result closed, Args&&... args)
        {
            std::lock_guard guard(m_lock);
            return m_callback ? m_callback(std::forward<Args>(args)...) : closed;
        }
        void close()
        {
            std::lock_guard guard(m_lock);
            m_callback = nullptr;
        }

    private:
        std::mutex m_lock;
        Callback m_callback;
    };

    // A factory of backends that each start on the thread: what inner makes,
    // wrapped as Starting(inner's backend, thread).
    template <typename Starting, typename Backend>
    static std::function<std::unique_ptr<Backend>()> wrapping(
        std::function<std::unique_ptr<Backend>()> inner, SoundServerThread& thread)
    {
        return [inner = std::move(inner), &thread]() -> std::unique_ptr<Backend> {
            std::unique_ptr<Backend> made = inner ? inner() : nullptr;
            if (!made)
                return nullptr;
            return std::make_unique<Starting>(std::move(made), thread);
        };
    }

private:
    struct State {
        std::mutex lock;
        std::atomic<bool> cancel { false };
        bool opened = false;
        bool ended = false;
    };
    SoundServerThread* m_thread = nullptr;
    std::shared_ptr<State> m_state;
};
