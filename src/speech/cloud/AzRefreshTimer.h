#pragma once

#include <functional>
#include <memory>

// A pending one-shot timer of the token refresher. The refresher makes its
// timers through a factory, so that tests can fire them without waiting.
class AzRefreshTimer {
public:
    using Factory = std::function<std::unique_ptr<AzRefreshTimer>(int intervalMs, std::function<void()> fire)>;

    virtual ~AzRefreshTimer() = default;
    // Cancels the timer; a fired or cancelled timer is no longer valid.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    virtual int intervalMs() const = 0;

    // One-shot timers on the GUI thread's event loop.
    static Factory eventLoopFactory();
};
