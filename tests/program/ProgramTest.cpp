/*
 * Checks that screen entries set in one program are empty in the next.
 */
#include "app/ScreenTable.h"
#include "support/program/ProgramHarness.h"

#include <gtest/gtest.h>

TEST(ProgramTest, AFreshProgramKeepsNothingOfTheOneBefore)
{
    {
        // The inner block destroys this harness before the fresh one is built.
        ProgramHarness wired(true);
        EXPECT_TRUE(bool(wired.program().screens().home));
        EXPECT_TRUE(bool(wired.program().screens().mePage));
    }
    ProgramHarness fresh;
    EXPECT_FALSE(bool(fresh.program().screens().home));
    EXPECT_FALSE(bool(fresh.program().screens().mePage));
}
