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

// The lines a reading does not read on their own are named, in their drawn
// order: merged with a neighbour, left out, or split in pieces (although
// each is found in the text read); a line read with a few letters wrong is
// not, nor is a longer line read with a short one merged into it.
TEST(ReadingScore, LinesLostOrMergedNamesTheLinesNotReadOnTheirOwn)
{
    const QStringList drawn = { "Hello world", "Your file is waiting in the tray.", "Open the window", "OK" };
    EXPECT_EQ(ReadingScore::linesLostOrMerged(drawn, { "Hello world Your file is waiting in the tray.", "OK" }),
        QStringList({ "Hello world", "Open the window" }));
    EXPECT_EQ(ReadingScore::mergedInto(drawn, 0, { "Hello world Your file is waiting in the tray.", "OK" }),
        "Hello world Your file is waiting in the tray.");
    EXPECT_EQ(ReadingScore::mergedInto(drawn, 2, { "Hello world Your file is waiting in the tray.", "OK" }), "");
    EXPECT_EQ(ReadingScore::linesLostOrMerged(
                  drawn, { "Hello world", "Your file is", "waiting in", "the tray.", "Open the wind0w", "OK" }),
        QStringList({ "Your file is waiting in the tray." }));
    EXPECT_EQ(ReadingScore::linesLostOrMerged(
                  drawn, { "Hel1o world", "Your file is waiting in the tray", "Open the wind0w", "OK" }),
        QStringList());
}
