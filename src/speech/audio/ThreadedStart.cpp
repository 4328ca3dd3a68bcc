/*
 * Queues a stream's start and its close as two jobs that share one State. The cancel flag is
 * atomic because a running start reads it without the lock; opened and ended change under the
 * State's mutex. begin() replaces the State without ending the one before, so a caller has to call
 * end() first.
 */
#include "speech/audio/ThreadedStart.h"

#include "speech/audio/SoundServerThread.h"

#include <utility>

ThreadedStart::~ThreadedStart()
{
    end({});
}

void ThreadedStart::begin(
    SoundServerThread& thread, std::function<bool(const std::atomic<bool>* cancel)> start, std::function<void()> failed)
{
    auto state = std::make_shared<State>();
    m_state = state;
    m_thread = &thread;
    // Weak, since a callback owning the State would keep its own registration from ever expiring.
    std::weak_ptr<State> weak = state;
    thread.whenFinishing(state, [weak] {
        if (const std::shared_ptr<State> alive = weak.lock())
            alive->cancel = true;
    });
    thread.post([state, start = std::move(start), failed = std::move(failed)] {
        // Given up before its turn: opened stays false, so the close job has nothing to stop.
        if (state->cancel.load())
            return;
        const bool opened = start(&state->cancel);
        {
            std::lock_guard guard(state->lock);
            state->opened = opened;
        }
        if (!opened && !state->cancel.load() && failed)
            failed();
    });
}

void ThreadedStart::end(std::function<void()> stop)
{
    const std::shared_ptr<State> state = std::exchange(m_state, nullptr);
    if (!state)
        return;
    state->cancel = true;
    {
        std::lock_guard guard(state->lock);
        state->ended = true;
    }
    // After the start, in the thread's order: a stream that opened (also
    // one that opened as the start was given up) is closed there.
    m_thread->post([state, stop = std::move(stop)] {
        bool opened = false;
        {
            std::lock_guard guard(state->lock);
            opened = std::exchange(state->opened, false);
        }
        if (opened && stop)
            stop();
    });
}

bool ThreadedStart::whileOpen(const std::function<void()>& read)
{
    if (!m_state)
        return false;
    // Held throughout read(): the close job needs this lock before it stops the stream, so it
    // cannot do so meanwhile.
    std::lock_guard guard(m_state->lock);
    if (!m_state->opened || m_state->ended)
        return false;
    read();
    return true;
}
