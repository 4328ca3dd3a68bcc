#include "speech/audio/ThreadedStart.h"

#include "speech/audio/SoundServerThread.h"

#include <utility>

ThreadedStart::~ThreadedStart()
{
    end();
}

void ThreadedStart::begin(
    SoundServerThread& thread, std::function<bool(const std::atomic<bool>* cancel)> start, std::function<void()> failed)
{
    end();
    auto state = std::make_shared<State>();
    m_state = state;
    std::weak_ptr<State> weak = state;
    thread.whenFinishing(state, [weak] {
        if (const std::shared_ptr<State> alive = weak.lock())
            alive->cancel = true;
    });
    thread.post([state, start = std::move(start), failed = std::move(failed)] {
        {
            std::lock_guard guard(state->lock);
            if (state->cancel.load())
                return;
            state->running = true;
        }
        const bool opened = start(&state->cancel);
        bool tell = false;
        {
            std::lock_guard guard(state->lock);
            state->running = false;
            state->opened = opened;
            tell = !opened && !state->cancel.load();
            // An end() that came meanwhile waits for this.
            state->left.notify_all();
        }
        if (tell && failed)
            failed();
    });
}

bool ThreadedStart::end()
{
    const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
    if (!state)
        return false;
    std::unique_lock lock(state->lock);
    state->cancel = true;
    // A start under way gives up at once.
    state->left.wait(lock, [&] { return !state->running; });
    return std::exchange(state->opened, false);
}

bool ThreadedStart::whileOpen(const std::function<void()>& read)
{
    if (!m_state)
        return false;
    std::lock_guard guard(m_state->lock);
    if (!m_state->opened)
        return false;
    read();
    return true;
}
