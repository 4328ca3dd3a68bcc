// The process's resident memory as the system reports it.
#include "platform/core/ProcessMemory.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ProcessMemory, ResidentAndPeakFollowMemoryTheProcessTouches)
{
    const long before = ProcessMemory::residentKiB();
    ASSERT_GT(before, 1024) << "a test process holds more than a MiB";
    EXPECT_GE(ProcessMemory::peakResidentKiB(), before);

    // 64 MiB written page by page: both readings grow by about that much.
    std::vector<char> block(64 * 1024 * 1024);
    for (std::size_t i = 0; i < block.size(); i += 4096)
        block[i] = char(i);
    const long touched = ProcessMemory::residentKiB();
    EXPECT_GT(touched, before + 48 * 1024) << before << " KiB before, " << touched << " KiB after";
    EXPECT_GE(ProcessMemory::peakResidentKiB(), touched);
    EXPECT_LT(touched, before + 1024 * 1024);
}
