#pragma once

#include <atomic>

// A request to give up one recognition, shared between whoever may give it
// up (a key, a time-out, a newer snip, the quit) and the thread that runs
// it. The recogniser reads it between words, so a recognition given up ends
// within a word's time instead of reading its whole picture.
class RecognitionCancel {
public:
    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_cancelled { false };
};
