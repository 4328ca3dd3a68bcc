/*
 * Checks that isNewer compares dotted versions part by part and answers false for equal ones.
 */
#include "text/VersionCompare.h"

#include <gtest/gtest.h>

TEST(VersionCompare, PartsCompareAsIntegers)
{
    // Numeric comparison puts 1.10 above 1.9, and a missing part counts as 0. An empty,
    // non-numeric or overflowing part in the candidate gives false; surrounding spaces are
    // ignored.
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    } cases[] = {
        { "2.0", "1.9.9", true },
        { "1.2", "1.1.5", true },
        { "1.1.5", "1.1.5", false },
        { "1.1.5.0", "1.1.5", false },
        { "1.1.6", "1.1.5", true },
        { "1.10", "1.9", true },
        { "1.1", "1.1.1", false },
        { "", "1.0", false },
        { "1.a", "1.0", false },
        { "1..2", "1.0", false },
        { "99999999999999999999", "1", false },
        { " 2.0 ", "1.0", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionCompare::isNewer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}
