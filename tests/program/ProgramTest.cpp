#include "app/ScreenTable.h"
#include "platform/core/Defaults.h"
#include "support/program/ProgramHarness.h"

#include <gtest/gtest.h>

TEST(ProgramTest, EveryAccessorReachesTheServicesOfTheProgramThatLives)
{
    ProgramHarness harness;
    Program& program = harness.program();
    const std::vector<std::pair<const void*, const void*>> pairs {
        { &Defaults::instance(), &program.defaults() },
    };
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i].first, pairs[i].second) << "service " << i;
}

TEST(ProgramTest, AFreshProgramKeepsNothingOfTheOneBefore)
{
    {
        ProgramHarness wired(true);
        EXPECT_TRUE(bool(wired.program().screens().home));
        EXPECT_TRUE(bool(wired.program().screens().mePage));
    }
    ProgramHarness fresh;
    EXPECT_FALSE(bool(fresh.program().screens().home));
    EXPECT_FALSE(bool(fresh.program().screens().mePage));
}
