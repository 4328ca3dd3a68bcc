/*
 * Checks that FreeCores::now() gives 0 while one spinning thread per allowed core keeps the
 * process's cores busy.
 */
#include "platform/core/FreeCores.h"

#include <atomic>
#include <gtest/gtest.h>
#include <sched.h>
#include <thread>
#include <vector>

// While a thread runs on every core this process may use, no core is free.
TEST(FreeCores, NoneWhileEveryCoreRunsAThread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::atomic<bool> stop { false };
    std::atomic<int> started { 0 };
    std::vector<std::thread> busy;
    for (int i = 0; i < CPU_COUNT(&allowed); ++i)
        busy.emplace_back([&] {
            ++started;
            while (!stop)
                ;
        });
    // Measuring before the threads have started could still find idle cores.
    while (started < CPU_COUNT(&allowed))
        std::this_thread::yield();
    const int free = FreeCores::now();
    // The threads must be stopped and joined before the vector goes, as destroying a joinable
    // thread ends the program.
    stop = true;
    for (std::thread& thread : busy)
        thread.join();
    EXPECT_EQ(free, 0);
}
