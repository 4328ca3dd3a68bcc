/*
 * Holds ReadingChoice::of to tables of small hand-made readings: a case gives the lines of the
 * prepared and of the plain reading, as words with a place and a confidence, and the text that
 * must come out of the two. The first test mostly chooses between words at the same place, the
 * second decides on lines only one reading has, and the third on which lines are joined or kept
 * apart. The result is compared as one string in which a blank parts words and " | " parts lines,
 * so order and line breaks are checked along with the letters.
 */
#include "platform/core/ReadingChoice.h"

#include "support/ReadingWords.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ReadingWords;

// Per place, the better-founded of the two readings: the plain reading
// where the preparation read a heading's letters badly or took an
// underscore; the prepared one where the plain reading is unsure or reads
// the same letters (its marks kept); marks and icons only one reading sees
// beside words go.
TEST(ReadingChoice, EachPlaceKeepsItsBetterFoundedReading)
{
    // The numbers after a word's text are used as its left edge, width and confidence, then, where
    // given, its top. In the first case "Spr'ng" at 0.31 and "Spring" at 0.96 both cover 0 to 90,
    // so the plain word is taken. In the second, "order_status" covers 0 to 140 and so stands
    // against two prepared words at once, 0 to 60 and 70 to 140.
    const struct {
        const char* what;
        // Confidence alone does not settle a place: in the case of the blurred prompt the prepared
        // word has 0.86 and still loses to the plain "anna@desk:~/shop$" at 0.24. For the
        // monospace l the two are nearly even, "-1L" at 0.25 against "-l" at 0.26, and the plain
        // word wins.
        QList<Line> prepared;
        // May hold no lines, and the prepared reading then has to be sifted by itself. In the case
        // of the title bar's buttons "(=)" at 0.62 goes while "Printer" at 0.56 stays, so a single
        // confidence limit for all words would fail.
        QList<Line> plain;
        // One expected text can draw on both readings. In the last case "report." is the prepared
        // word and "budget.ods" the plain one, which covers 52 to 210 and displaces the "af" read
        // at 151 to 197; the result must be two lines although each reading has only one.
        const char* read;
    } cases[] = {
        { "a bold heading's i's",
            { line({ word("Spr'ng", 0, 90, 0.31), word("prce", 100, 70, 0.84), word("lst", 180, 40, 0.76) }) },
            { line({ word("Spring", 0, 90, 0.96), word("price", 100, 70, 0.95), word("list", 180, 40, 0.95) }) },
            "Spring price list" },
        { "an underscore the preparation took", { line({ word("order", 0, 60, 0.30), word("status", 70, 70, 0.30) }) },
            { line({ word("order_status", 0, 140, 0.84) }) }, "order_status" },
        { "the same letters, a full stop only the prepared reading has",
            { line({ word("Good", 0, 50, 0.96), word("morning.", 60, 90, 0.96) }) },
            { line({ word("Good", 0, 50, 0.96), word("morning", 60, 86, 0.97) }) }, "Good morning." },
        { "a prompt's $ the engine is sure of against letters it is not", { line({ word("$", 0, 12, 0.91) }) },
            { line({ word("si", 0, 40, 0.63) }) }, "" },
        { "a bullet only the prepared reading sees",
            { line({ word("@", 0, 16, 0.25), word("Read", 30, 50, 0.96), word("news", 90, 50, 0.96) }) },
            { line({ word("Read", 30, 50, 0.95), word("news", 90, 50, 0.96) }) }, "Read news" },
        { "an icon beside a message, read as a letter by both",
            { line({ word("g", 0, 40, 0.69, -20, 162, 60), word("Your", 60, 50, 0.96), word("file", 120, 40, 0.96) }) },
            { line({ word("Your", 60, 50, 0.96), word("file", 120, 40, 0.96) }),
                line({ word("o", 10, 20, 0.33, 25) }) },
            "Your file" },
        { "a button's frame beside a label",
            { line({ word("Name", 0, 60, 0.96), word("|", 62, 4, 0.95, -10, 255, 40) }) },
            { line({ word("Name", 0, 60, 0.95) }) }, "Name" },
        { "a prompt's $ the preparation blurred into an s, the engine surer of the s",
            { line({ word("anna@desk:~/shops", 0, 300, 0.86), word("ls", 320, 30, 0.93) }) },
            { line({ word("anna@desk:~/shop$", 0, 300, 0.24), word("ls", 320, 30, 0.82) }) }, "anna@desk:~/shop$ ls" },
        { "a monospace l the preparation read as two letters, the engine no surer of them",
            { line({ word("ls", 0, 30, 0.92), word("-1L", 56, 29, 0.25) }) },
            { line({ word("ls", 0, 30, 0.63), word("-l", 56, 27, 0.26) }) }, "ls -l" },
        { "an option only the prepared reading finds, a blank from a word it is sure of",
            { line({ word("ls", 0, 22, 0.85, 0, 255, 18), word("-L", 42, 22, 0.23, 0, 255, 18) }) },
            { line({ word("ts", 0, 22, 0.38, 0, 255, 18) }) }, "ls -L" },
        { "a title bar's buttons, read as other letters by each reading, unsure of both",
            { line({ word("Printer", 0, 98, 0.96), word("Bem", 220, 100, 0.41) }) },
            { line({ word("Printer", 0, 90, 0.97), word("Se", 226, 85, 0.35) }) }, "Printer" },
        { "a word only the plain reading finds beside the line",
            { line({ word("open_file(file_name):", 60, 200, 0.91) }) },
            { line({ word("def", 0, 40, 0.76), word("open_file(file_name):", 60, 200, 0.84) }) },
            "def open_file(file_name):" },
        { "a dialog's icon on a paper of its own, on a line the plain reading was not given",
            { line({ onPaper(word("D", 16, 72, 0.87, 23, 255, 65), 2), onPaper(word("Your", 129, 63, 0.97, 41), 0),
                onPaper(word("file", 200, 44, 0.97, 38), 0) }) },
            {}, "Your file" },
        { "an icon on a paper of its own that the plain reading reads as letters it is half sure of",
            { line({ onPaper(word("DY", 16, 72, 0.28, 24, 255, 64), 2), onPaper(word("Your", 129, 62, 0.97, 41), 0),
                onPaper(word("file", 200, 43, 0.97, 38, 255, 23), 0) }) },
            { line({ onPaper(word("<9)", 14, 76, 0.50, 16, 255, 77), 2), onPaper(word("Your", 129, 58, 0.96, 41), 0),
                onPaper(word("file", 194, 47, 0.96, 38, 255, 23), 0) }) },
            "Your file" },
        { "an icon's outline read as marks where the plain reading has no idea",
            { line({ word("(", 41, 4, 0.88, 100, 255, 23), word(")", 99, 13, 0.92, 93, 255, 45),
                word("Your", 153, 63, 0.97, 108), word("file", 225, 43, 0.97, 105) }) },
            { line({ word("D", 41, 72, 0.0, 84, 255, 71), word("Your", 145, 56, 0.96, 106),
                word("file", 219, 47, 0.96, 106) }) },
            "Your file" },
        { "a title bar's buttons apart from its title, the plain reading finding nothing",
            { line({ word("Printer", 191, 129, 0.56, 24, 161, 21), word("KDialog", 331, 108, 0.56, 24, 161, 26),
                word("(=)", 484, 52, 0.62, 10, 161, 51), word("[|", 578, 37, 0.50, 10, 161, 51) }) },
            {}, "Printer KDialog" },
        { "a list's picked row the preparation ran into the row below it",
            { line({ known(word("report.", 52, 94, 0.97, 161, 255, 55)), word("af", 151, 46, 0.38, 152, 255, 60) }) },
            { line({ word("budget.ods", 52, 158, 0.92, 144, 255, 30) }) }, "report. | budget.ods" },
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows each failing case, told
    // apart by c.what.
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(ReadingChoice::of(c.prepared, c.plain)).toStdString(), c.read) << c.what;
}

// A line only one reading finds is kept unless it is marks alone, a
// few unsure letters, or letters where the preparation cleared a band of
// desktop and the engine is not sure of them.
TEST(ReadingChoice, ALineOnlyOneReadingFindsIsKeptUnlessItIsNoText)
{
    // The text that both readings share in the first four cases. Its words lie between 0 and 130
    // at height 40, which puts the stray line or word of those cases above it, below it or to its
    // left.
    const Line body = line({ word("Hello", 0, 60, 0.96, 40), word("world", 70, 60, 0.96, 40) });
    // What else was found weighs in along with confidence: "OK" at 0.59 is kept where the prepared
    // reading has nothing, while "ooo" at 0.63 is dropped on the row where "Notes" was read.
    const struct {
        const char* what;
        QList<Line> prepared;
        // A kept line must also land in its place: "Welcome" at height 80, which only the plain
        // reading has, goes after the body at 40. The stray words "re" and "J" carry -1 where
        // other words give their paper; "J" is dropped at 0.66, and the line it was read in must
        // survive without it.
        QList<Line> plain;
        const char* read;
    } cases[] = {
        { "a sidebar's item the plain picture hides", { line({ word("Inbox", 0, 60, 0.96, 0, 46) }), body }, { body },
            "Inbox | Hello world" },
        { "a line the preparation lost", { body }, { body, line({ word("Welcome", 0, 90, 0.93, 80) }) },
            "Hello world | Welcome" },
        { "a band of desktop read as letters", { body }, { line({ word("re", 0, 30, 0.17, 0, -1) }), body },
            "Hello world" },
        { "a desktop's edge read as a letter beside the text", { body },
            { line({ word("J", -20, 10, 0.66, 40, -1), word("Hello", 0, 60, 0.96, 40),
                word("world", 70, 60, 0.96, 40) }) },
            "Hello world" },
        { "a title bar's buttons", { line({ word("Notes", 0, 60, 0.96) }) }, { line({ word("ooo", 300, 60, 0.63) }) },
            "Notes" },
        { "a button the plain reading alone finds", {}, { line({ word("OK", 0, 30, 0.59) }) }, "OK" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(ReadingChoice::of(c.prepared, c.plain)).toStdString(), c.read) << c.what;
}

// Lines of one paper side by side that the plain reading reads as one are
// one line; a sidebar's item beside the content stays a line of its own,
// in the prepared reading's order (column by column).
TEST(ReadingChoice, LinesTheEngineMayPartAreJoinedOnOnePaperOnly)
{
    // One row of a list in two prepared lines: the name ends at 100 and the size begins at 200,
    // with no difference of paper between them.
    const QList<Line> listRow = { line({ word("notes.txt", 0, 100, 0.87) }),
        line({ word("2KB", 200, 40, 0.91), word("Yesterday", 260, 100, 0.96) }) };
    // The plain reading counts here for where lines part, not for its letters: "Yesterday" has
    // only 0.10 in it against 0.96 in the prepared reading, yet the row has to be joined.
    const QList<Line> plainRow
        = { line({ word("notes.txt", 0, 100, 0.86), word("2KB", 200, 40, 0.87), word("Yesterday", 260, 100, 0.10) }) };
    EXPECT_EQ(textsOf(ReadingChoice::of(listRow, plainRow)).toStdString(), "notes.txt 2KB Yesterday");

    // The sidebar's words carry 46 as their paper and the content's words leave it out, so "Inbox"
    // and "Your" lie on the same row but on different papers.
    const QList<Line> sidebar
        = { line({ word("Inbox", 0, 60, 0.96, 0, 46) }), line({ word("Archive", 0, 80, 0.96, 40, 46) }),
              line({ word("Your", 200, 50, 0.96, 0), word("order", 260, 60, 0.96, 0) }),
              line({ word("It", 200, 20, 0.92, 40), word("ships", 230, 60, 0.96, 40) }) };
    // The plain reading runs straight across both papers on both rows; following its lines would
    // give "Inbox Your order | Archive It ships".
    const QList<Line> plainRows = {
        line({ word("Inbox", 0, 60, 0.96, 0, 46), word("Your", 200, 50, 0.96, 0), word("order", 260, 60, 0.96, 0) }),
        line({ word("Archive", 0, 80, 0.96, 40, 46), word("It", 200, 20, 0.94, 40), word("ships", 230, 60, 0.96, 40) })
    };
    // "Archive" at height 40 comes before "Your order" at height 0, so a result sorted by height
    // alone would fail here.
    EXPECT_EQ(textsOf(ReadingChoice::of(sidebar, plainRows)).toStdString(), "Inbox | Archive | Your order | It ships");
}
