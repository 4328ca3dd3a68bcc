/*
 * Keeps one list of clean-up functions for the whole process and runs them in the order they were
 * added.
 */
#include "speech/audio/QuitGuard.h"

#include <vector>

namespace {

struct Guard {
    std::vector<std::function<void()>> work;
    bool ran = false;
};

Guard& guard()
{
    static Guard g;
    return g;
}

}

namespace QuitGuard {

void add(std::function<void()> work)
{
    guard().work.push_back(std::move(work));
}

void runNow()
{
    Guard& g = guard();
    if (g.ran)
        return;
    // Set before the loop, so that work which calls runNow() again does not start a second round.
    g.ran = true;
    for (const auto& work : g.work)
        work();
}

}
