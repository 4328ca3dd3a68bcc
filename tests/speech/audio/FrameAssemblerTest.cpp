/*
 * Checks that a byte stream arriving in chunks of arbitrary size leaves the assembler as whole
 * 640-byte frames, in order, with the remainder held for the next chunk. One test takes its chunk
 * sizes from a table, and a second one covers reset.
 */
#include "speech/audio/FrameAssembler.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

// In each case the chunks add up to frames * 640 + pending. For "serverFragments", 4 * 882 = 3528
// = 5 * 640 + 328.
struct Case {
    const char* name;
    std::vector<size_t> chunks;
    size_t frames;
    size_t pending;
};

class FrameAssemblerTable : public ::testing::TestWithParam<Case> { };

// Feeds a counting byte stream in the given chunk sizes: the frames are
// exactly 640 bytes, as many as the stream fills, in stream order, and the
// rest waits for the next chunk.
TEST_P(FrameAssemblerTable, CutsTheStreamIntoWholeFrames)
{
    const Case& c = GetParam();
    const size_t total = std::accumulate(c.chunks.begin(), c.chunks.end(), size_t(0));
    std::vector<uint8_t> stream(total);
    // The pattern repeats after 256 bytes, which does not divide 640, so neighbouring frames
    // differ: the first starts with 3, the second with 131. Swapped frames would be noticed.
    for (size_t i = 0; i < total; ++i)
        stream[i] = uint8_t(i * 7 + 3);

    FrameAssembler assembler;
    std::vector<uint8_t> out;
    std::vector<size_t> sizes;
    size_t offset = 0;
    for (size_t chunk : c.chunks) {
        assembler.push(stream.data() + offset, chunk, [&](const uint8_t* frame, size_t size) {
            sizes.push_back(size);
            out.insert(out.end(), frame, frame + size);
        });
        offset += chunk;
    }
    EXPECT_EQ(sizes.size(), c.frames);
    for (size_t size : sizes)
        EXPECT_EQ(size, FrameAssembler::kFrameBytes);
    EXPECT_EQ(assembler.pending(), c.pending);
    // Stops here if too much came out, because std::equal would then read past the end of stream.
    ASSERT_LE(out.size(), stream.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), stream.begin()));
}

INSTANTIATE_TEST_SUITE_P(Chunks, FrameAssemblerTable,
    ::testing::Values(Case { "exact", { 640 }, 1, 0 }, Case { "twoParts", { 100, 540 }, 1, 0 },
        Case { "surplusStartsNext", { 1000, 280 }, 2, 0 }, Case { "threeSmall", { 213, 213, 213 }, 0, 639 },
        Case { "fourSmall", { 213, 213, 213, 213 }, 1, 212 }, Case { "oneShort", { 639 }, 0, 639 },
        Case { "lastByte", { 639, 1 }, 1, 0 }, Case { "twoFramesAtOnce", { 1280 }, 2, 0 },
        Case { "manyFramesAtOnce", { 2000 }, 3, 80 }, Case { "empty", { 0 }, 0, 0 },
        Case { "serverFragments", { 882, 882, 882, 882 }, 5, 328 }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// 300 + 340 is exactly one frame, so a reset that kept the first part would deliver a frame here.
TEST(FrameAssembler, ResetDropsAPartialFrame)
{
    FrameAssembler assembler;
    std::vector<uint8_t> data(640, 1);
    int frames = 0;
    assembler.push(data.data(), 300, [&](const uint8_t*, size_t) { ++frames; });
    assembler.reset();
    assembler.push(data.data(), 340, [&](const uint8_t*, size_t) { ++frames; });
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(assembler.pending(), 340u);
}

}
