#pragma once

#include <functional>
#include <memory>

// The repeating timer of the document status poll. The program uses a Qt
// timer on the GUI thread; tests hand the poll's owner a factory that hands
// out clocks they advance by hand.
class DocumentPollClock {
public:
    using Tick = std::function<void()>;
    using Factory = std::function<std::unique_ptr<DocumentPollClock>()>;

    virtual ~DocumentPollClock() = default;

    // Starts ticking every intervalMs; the first tick comes one interval
    // after the start (the caller fires the immediate one itself).
    virtual void start(int intervalMs, Tick tick) = 0;
    virtual void stop() = 0;

    // A clock from the factory; no factory (or none made): a Qt timer.
    static std::unique_ptr<DocumentPollClock> make(const Factory& factory);
};
