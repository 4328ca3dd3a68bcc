// The program itself, signed in, on a machine whose every core is busy: a
// SIGTERM while its text recogniser warms up ends the process, after the
// orderly end, and no thread of it runs on the idle policy meanwhile. How
// long the end takes is a figure of the busy-machine bench; here a minute
// only guards against a process that never ends.
#include "support/BusyLoops.h"
#include "support/WarmUpQuit.h"

#include <cstdio>
#include <gtest/gtest.h>

TEST(X11_BusyMachineQuit, ASigtermDuringTheWarmUpEndsTheProgram)
{
    const BusyLoops busy;
    ASSERT_GT(busy.count(), 0);
    // At once (the load), and a little later (the load or the warm-up's
    // reading, as fast as the machine goes).
    for (int delayMs : { 0, 400, 1500 }) {
        SCOPED_TRACE(delayMs);
        const WarmUpQuit quit = WarmUpQuit::run(QStringLiteral(PX_BINARY_DIR "/corvel"), delayMs);
        ASSERT_TRUE(quit.sawWarmUp) << quit.output.right(3000).toStdString();
        EXPECT_TRUE(quit.ended) << "still running " << quit.endMs << " ms after the signal";
        EXPECT_EQ(quit.exitCode, 0) << quit.output.right(3000).toStdString();
        EXPECT_TRUE(quit.output.contains("shutdown: stopping the live session")) << "the orderly end ran";
        EXPECT_TRUE(quit.idle.isEmpty()) << "a thread on the idle policy";
        std::printf("SIGTERM %d ms into the warm-up: ended after %lld ms with %d busy loops\n", delayMs,
            static_cast<long long>(quit.endMs), busy.count());
    }
}
