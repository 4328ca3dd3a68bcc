#pragma once

#include <atomic>

// For a stream whose start waits on the sound server: a flag another
// thread may set to make a start under way give up at once (it then fails
// as one that could not connect); none by default. The flag must outlive
// the start.
class StartCancel {
public:
    void setStartCancel(const std::atomic<bool>* cancel) { m_startCancel = cancel; }

protected:
    ~StartCancel() = default;
    const std::atomic<bool>* startCancel() const { return m_startCancel; }

private:
    const std::atomic<bool>* m_startCancel = nullptr;
};
