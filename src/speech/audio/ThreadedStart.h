#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class SoundServerThread;

// One start of a stream made on the sound-server thread, for a caller that
// must not wait for the server: begin() returns at once and the start runs
// there in its turn; end() gives it up (at once when under way, or before
// its turn comes) and tells whether the stream had opened, so that the
// caller closes it. The stream is the caller's: the start touches it only
// until end() returns.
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
    bool end();
    // Runs read with the stream while it is open (and not while it opens);
    // false when it is not.
    bool whileOpen(const std::function<void()>& read);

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
        std::condition_variable left;
        std::atomic<bool> cancel { false };
        bool running = false;
        bool opened = false;
    };
    std::shared_ptr<State> m_state;
};
