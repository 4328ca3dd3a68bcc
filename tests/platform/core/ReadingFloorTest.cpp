#include "support/ReadingFloor.h"

#include <gtest/gtest.h>

// A line the plain reading reads on its own and the program does not (lost
// or merged) is told, merged into the line that holds it; one the plain
// reading loses or merges as well is not, and neither is one the program
// reads with more edits.
TEST(ReadingFloor, OnlyLinesThePlainReadingReadsOnTheirOwnAreHeldLostOrMerged)
{
    const QStringList drawn = { "Take the second train home", "The museum opens at nine", "Keep the receipt" };
    const QStringList program = { "Take the second train home The museum opens at nine", "Keep the rece1pt" };
    const QStringList plainApart = { "Take the second train home", "The museum opens at nine", "Keep the receipt" };
    const QStringList plainMerged = { "Take the second train home The museum opens at nine", "Keep the receipt" };
    const QStringList apart = ReadingFloor::linesLostOrMerged(drawn, program, plainApart);
    ASSERT_EQ(apart.size(), 2) << apart.join('\n').toStdString();
    EXPECT_TRUE(apart[0].startsWith("\"Take the second train home\": merged by the program into \"Take the second "
                                    "train home The museum opens at nine\""))
        << apart[0].toStdString();
    EXPECT_TRUE(apart[1].startsWith("\"The museum opens at nine\": merged")) << apart[1].toStdString();
    EXPECT_TRUE(ReadingFloor::linesLostOrMerged(drawn, program, plainMerged).isEmpty());
    EXPECT_TRUE(ReadingFloor::linesLostOrMerged(drawn, { plainApart[0] }, { plainApart[0] }).isEmpty());
    const QStringList lost = ReadingFloor::linesLostOrMerged(drawn, { plainApart[0] }, plainApart);
    ASSERT_EQ(lost.size(), 2) << lost.join('\n').toStdString();
    EXPECT_TRUE(lost[0].startsWith("\"The museum opens at nine\": lost")) << lost[0].toStdString();
}
