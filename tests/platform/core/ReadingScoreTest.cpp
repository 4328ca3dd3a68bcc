#include "support/ReadingScore.h"

#include <gtest/gtest.h>

// A drawn line is merged with a neighbour when it is read only inside a
// line that holds another drawn line too (the longer line, nearer that
// reading than half its length, counts as read); a short line read apart (or not
// read) is not merged into a neighbour read whole, although it is within an
// edit of that neighbour's start ("OK" and "Op").
TEST(ReadingScore, ALineIsMergedOnlyWhenReadInsideAnotherLinesReading)
{
    const QStringList drawn = { "Hello world", "Your file is waiting in the tray.", "Open the window", "OK" };
    EXPECT_EQ(ReadingScore::of(drawn, { "Hello world Your file is waiting in the tray.", "Open the window", "OK" })
                  .linesMerged,
        1);
    EXPECT_EQ(ReadingScore::of(drawn, { "Hello world", "Your file is waiting in the tray.", "Open the window", "OK |" })
                  .linesMerged,
        0);
    EXPECT_EQ(ReadingScore::of(drawn, { "Hello world", "Open the window" }).linesMerged, 0);
}
