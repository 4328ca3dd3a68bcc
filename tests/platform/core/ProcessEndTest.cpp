#include "platform/core/ProcessEnd.h"

#include <QElapsedTimer>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

// Once the end began, whatever holds the process (a destructor stuck on a
// thread, say) is cut off after the bound, with the status main would have
// returned; an end that work nobody waits for still runs through leaves at
// once with that status; and an end with nothing left over goes on as usual.
TEST(ProcessEndDeathTest, TheEndTakesNoLongerThanItsBound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ProcessEnd end;
            end.leave(3);
            std::this_thread::sleep_for(std::chrono::seconds(30));
            std::exit(0);
        },
        testing::ExitedWithCode(3), "took too long");
    EXPECT_EXIT(
        {
            QElapsedTimer clock;
            clock.start();
            // Held past the end (on another thread, in the program).
            const ProcessEnd::Unjoined running;
            {
                ProcessEnd end;
                end.leave(clock.elapsed() < ProcessEnd::kBoundMs ? 4 : 5);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(4), "still being given up");
    EXPECT_EXIT(
        {
            {
                ProcessEnd end;
                end.leave(6);
            }
            std::exit(7);
        },
        testing::ExitedWithCode(7), "");
}
