/*
 * Checks how PlainReadingFloor::of merges two readings of the same place, the chosen lines and the
 * plain ones, into the lines that go out. The tests build both readings by hand from words with a
 * box and a sureness, so no picture has to be read. textsOf then flattens the result to one
 * string, with a space between words and " | " between lines. One comparison thus covers the text,
 * the order and the line breaks, but not the boxes or the sureness.
 */
#include "platform/core/PlainReadingFloor.h"

#include "support/ReadingWords.h"

#include <gtest/gtest.h>

using namespace ReadingWords;

namespace {

// The same word, `by` pixels lower.
Word down(Word w, int by)
{
    // The word is taken by value, so the caller's copy stays where it was. Only the box moves, and
    // the text and sureness are kept. With down(word("3", 0, 10, 0.9), 30) the word stands 30
    // pixels below a word made with the same numbers, which is how the tables build a second row
    // of text.
    w.box.translate(0, by);
    return w;
}

}

// A line the plain reading finds goes out whole, in one line of its own,
// read no worse; where the chosen lines read it worse, the plain reading
// of the place goes out. Where they read it as well or better, or the
// plain reading finds nothing or is unsure, the chosen lines stand.
TEST(PlainReadingFloor, NoLineThePlainReadingFindsGoesOutWorse)
{
    // Each row gives both readings and the text that must come out. In the first row the chosen
    // reading has run two rows of text and the gutter's 2 and 3 into one line of six words, while
    // the plain reading has two lines without the numbers. The plain lines win, so the numbers are
    // gone and the result is "import json | def total():". Many rows come in opposing pairs, so a
    // change to a threshold that mends one row can break its counterpart.
    const struct {
        const char* what;
        // A line here may join things that belong apart, and a wide gap alone does not decide it.
        // "Cans" ends at 60 and "18.75" starts at 270, yet they stay one line because the plain
        // reading joins them too. "WAS AD" and the word at 200 are split, as the plain reading has
        // that word in a line of its own at 0.9. The cells of "holiday-photos 12 May 2023" stay
        // joined although the plain reading parts them, since it is only 0.4 sure of the cells.
        QList<Line> chosen;
        // Sureness is weighed against the other reading and the place. "files." at 0.92 replaces
        // "files" at 0.9, but "gloves," at 0.7 does not replace "gloves." at 0.93. A word in an
        // empty gap is put back: "18KB" covers 130 to 170, between words ending at 100 and
        // starting at 200. The lone ":" covers 133 to 141, inside the chosen "open(name):" that
        // runs from 40 to 141, so it is no lost word and is not added.
        QList<Line> plain;
        // Holds the words as they go out, so a mark the plain reading has as its own word keeps
        // its spaces: "した 。 会社" where the chosen reading lost the full stop, but "した。会社" where it
        // had it within the word.
        const char* sent;
    } cases[] = {
        { "code lines and a gutter's numbers run into one line",
            { line({ word("2", 0, 10, 0.9), word("import", 20, 60, 0.9), down(word("3", 0, 10, 0.9), 30),
                word("json", 90, 40, 0.9), down(known(word("def", 20, 30, 0.9)), 30),
                down(word("total():", 60, 80, 0.9), 30) }) },
            { line({ known(word("import", 20, 60, 0.95)), word("json", 90, 40, 0.9) }),
                line({ down(known(word("def", 20, 30, 0.95)), 30), down(word("total():", 60, 80, 0.9), 30) }) },
            "import json | def total():" },
        { "a heading's i's lost and its word split",
            { line({ word("N", 0, 12, 0.6), word("ght", 20, 40, 0.6), known(word("mode", 70, 50, 0.9)) }) },
            { line({ known(word("Night", 0, 60, 0.95)), known(word("mode", 70, 50, 0.95)) }) }, "Night mode" },
        { "a word split, its letters lost, beside a word read better",
            { line({ known(word("ticket", 0, 60, 0.97)), word("fo", 70, 18, 0.96), known(word("ows", 100, 40, 0.96)),
                known(word("kitchen", 150, 70, 0.28)) }) },
            { line({ known(word("ticket", 0, 60, 0.96)), known(word("follows", 70, 70, 0.7)),
                word("kiichen", 150, 70, 0.53) }) },
            "ticket follows kiichen" },
        { "an option's short name lost", { line({ word("--all", 50, 50, 0.9), known(word("show", 120, 50, 0.9)) }) },
            { line({ word("-a,", 0, 30, 0.9), word("--all", 50, 50, 0.9), known(word("show", 120, 50, 0.9)) }) },
            "-a, --all show" },
        { "a capital read as a bracket",
            { line({ word("(ype", 0, 40, 0.7), word("a", 50, 10, 0.9), known(word("message", 70, 80, 0.9)) }) },
            { line({ known(word("Type", 0, 40, 0.9)), word("a", 50, 10, 0.9), known(word("message", 70, 80, 0.9)) }) },
            "Type a message" },
        { "a menu beside a paragraph run into it",
            { line({ known(word("New", 0, 40, 0.9)), known(word("arrivals", 50, 80, 0.9)),
                known(word("Welcome", 300, 80, 0.9)), known(word("home", 390, 50, 0.9)) }) },
            { line({ known(word("New", 0, 40, 0.9)), known(word("arrivals", 50, 80, 0.9)) }),
                line({ known(word("Welcome", 300, 80, 0.9)), known(word("home", 390, 50, 0.9)) }) },
            "New arrivals | Welcome home" },
        { "a sentence's full stop lost where the plain reading is as sure",
            { line({ known(word("lists", 0, 50, 0.9)), known(word("files", 60, 50, 0.9)) }) },
            { line({ known(word("lists", 0, 50, 0.9)), known(word("files.", 60, 56, 0.92)) }) }, "lists files." },
        { "a full stop between two sentences read over", { line({ word("した会社", 0, 100, 0.95) }) },
            { line({ word("した", 0, 40, 0.9), word("。", 42, 10, 0.9), word("会社", 55, 45, 0.9) }) },
            "した 。 会社" },
        { "a full stop between two sentences read within a word", { line({ word("した。会社", 0, 100, 0.95) }) },
            { line({ word("した", 0, 40, 0.9), word("。", 42, 10, 0.9), word("会社", 55, 45, 0.9) }) }, "した。会社" },
        { "a letter the plain reading reads as a mark",
            { line({ known(word("Yes,", 0, 40, 0.9)), word("I", 50, 8, 0.9), known(word("will", 65, 40, 0.9)) }) },
            { line({ known(word("Yes,", 0, 40, 0.9)), word("|", 50, 8, 0.9), known(word("will", 65, 40, 0.9)) }) },
            "Yes, I will" },
        { "a word amid the line lost",
            { line({ word("budget.ods", 0, 100, 0.9), known(word("Last", 200, 40, 0.9)),
                known(word("week", 250, 50, 0.9)) }) },
            { line({ word("budget.ods", 0, 100, 0.9), word("18KB", 130, 40, 0.9), known(word("Last", 200, 40, 0.9)),
                known(word("week", 250, 50, 0.9)) }) },
            "budget.ods 18KB Last week" },
        { "characters read twice, less sure", { line({ word("友達とと", 0, 80, 0.6) }) },
            { line({ word("友達と", 0, 60, 0.9) }) }, "友達と" },
        { "a line lost, put back in its place",
            { line({ known(word("First", 0, 50, 0.9)) }), line({ down(known(word("Third", 0, 50, 0.9)), 60) }) },
            { line({ known(word("First", 0, 50, 0.9)) }), line({ down(known(word("Second", 0, 60, 0.9)), 30) }),
                line({ down(known(word("Third", 0, 50, 0.9)), 60) }) },
            "First | Second | Third" },
        { "the plain reading reads a heading's letters badly",
            { line({ known(word("Spring", 0, 90, 0.9)), known(word("price", 100, 70, 0.9)) }) },
            { line({ word("Spr'ng", 0, 90, 0.6), word("prce", 100, 70, 0.6) }) }, "Spring price" },
        { "a sidebar's item and the content beside it, the plain reading one line",
            { line({ known(word("Files", 0, 50, 0.9, 0, 200)) }),
                line({ known(word("Welcome", 200, 80, 0.9)), known(word("home", 290, 50, 0.9)) }) },
            { line({ known(word("Files", 0, 50, 0.8, 0, 200)), known(word("Welcome", 200, 80, 0.9)),
                known(word("home", 290, 50, 0.9)) }) },
            "Files | Welcome home" },
        { "a line only the chosen reading finds (light text on a dark bar)",
            { line({ known(word("Settings", 0, 80, 0.9)) }), line({ down(known(word("Close", 0, 50, 0.9)), 30) }) },
            { line({ down(known(word("Close", 0, 50, 0.9)), 30) }) }, "Settings | Close" },
        { "a full stop the chosen reading is surer of than the plain comma",
            { line({ known(word("garden", 0, 60, 0.9)), known(word("gloves.", 70, 66, 0.93)) }) },
            { line({ known(word("garden", 0, 60, 0.9)), known(word("gloves,", 70, 66, 0.7)) }) }, "garden gloves." },
        { "one word the plain reading reads as two, the same letters",
            { line({ known(word("anna", 0, 40, 0.9)), word("price_list.csv", 60, 140, 0.62) }) },
            { line({ known(word("anna", 0, 40, 0.8)), known(word("price", 60, 50, 0.4)),
                word("list,csv", 120, 80, 0.4) }) },
            "anna price_list.csv" },
        { "an icon before a message where the plain reading reads nothing",
            { line({ word("D", 0, 60, 0.87, -20, 255, 60), known(word("Your", 80, 40, 0.95)),
                known(word("file", 130, 40, 0.95)) }) },
            { line({ word("D", 0, 60, 0.02, -20, 255, 60), known(word("Your", 80, 40, 0.95)),
                known(word("file", 130, 40, 0.95)) }) },
            "Your file" },
        { "a plain line drawn across rows, read whole by the chosen lines",
            { line({ known(word("Keep", 0, 40, 0.97)), known(word("receipts", 50, 80, 0.97)) }),
                line({ down(known(word("Bottom", 0, 60, 0.97)), 22), down(known(word("line", 70, 40, 0.9)), 22) }) },
            { line({ word("Keep", 0, 40, 0.89, 5, 255, 45), known(word("the", 70, 40, 0.87, -5, 255, 45)),
                down(known(word("receipt", 100, 40, 0.66)), 22) }) },
            "Keep receipts | Bottom line" },
        { "a colon the plain reading reads as a word of its own",
            { line({ known(word("def", 0, 30, 0.77)), word("open(name):", 40, 101, 0.83) }) },
            { line({ known(word("def", 0, 30, 0.77)), word("open(name)", 40, 100, 0.84),
                word(":", 133, 8, 0.84, -10, 255, 40) }) },
            "def open(name):" },
        { "a comma only the chosen reading reads, where its box reaches no further",
            { line({ word("anna@desk:", 0, 100, 0.51), word("~/shop,", 110, 60, 0.69) }) },
            { line({ word("anna@desk:", 0, 100, 0.5), word("~/shop", 110, 61, 0.5) }) }, "anna@desk: ~/shop" },
        { "an unsure plain line sets no floor", { line({ word("Chinese", 0, 70, 0.9) }) },
            { line({ word("ZE", 0, 30, 0.3), word("iE", 40, 30, 0.3) }) }, "Chinese" },
        { "a grid's cell lost that the plain reading is unsure of",
            { line({ known(word("Cans", 0, 60, 0.97)), word("18.75", 270, 75, 0.96), word("262.50", 610, 95, 0.97) }) },
            { line({ known(word("Cans", 0, 60, 0.96)), word("18.75", 270, 75, 0.94), word("14", 494, 33, 0.43),
                word("262.50", 610, 95, 0.43) }) },
            "Cans 18.75 14 262.50" },
        { "a band of desktop the plain reading reads as a letter it is unsure of",
            { line({ known(word("Open", 10, 50, 0.9)), known(word("file", 70, 40, 0.9)) }) },
            { line({ word("I", 0, 4, 0.3), known(word("Open", 10, 50, 0.9)), known(word("file", 70, 40, 0.9)) }) },
            "Open file" },
        { "a side menu's item run into the heading beside it, on another paper",
            { line({ word("ホーム", 0, 100, 0.93, 0, 245), word("お知らせ", 400, 120, 0.95, 0, 255) }) },
            { line({ word("の", 0, 100, 0.35), word("お知らせ", 400, 120, 0.95) }) }, "ホーム | お知らせ" },
        { "a table's row far apart on one paper",
            { line({ known(word("Cans", 0, 60, 0.97)), word("18.75", 270, 75, 0.96) }) },
            { line({ known(word("Cans", 0, 60, 0.96)), word("18.75", 270, 75, 0.94) }) }, "Cans 18.75" },
        { "a word under a block cursor, its box taller than its letters",
            { line({ known(word("json", 130, 68, 0.97, 20, 255, 25)) }),
                line({ known(word("def", 30, 30, 0.97, 50, 255, 25)) }) },
            { line({ word("Bnport", 0, 106, 0.4, 0, 255, 56), known(word("json", 130, 68, 0.97, 20, 255, 25)) }),
                line({ known(word("def", 30, 30, 0.97, 50, 255, 25)) }) },
            "Bnport json | def" },
        { "an unsure line of the column beside run into a line, the plain reading reading it apart",
            { line({ word("WAS", 0, 40, 0.3), word("AD", 50, 30, 0.3), word("明日古い", 200, 120, 0.9) }) },
            { line({ word("WAS", 0, 40, 0.3), word("AD", 50, 30, 0.3) }), line({ word("明日古い", 200, 120, 0.9) }) },
            "WAS AD | 明日古い" },
        { "a table's cells the plain reading reads apart, unsure, and the chosen reading is sure of",
            { line({ word("holiday-photos", 0, 140, 0.9), word("12", 400, 20, 0.9), known(word("May", 430, 40, 0.9)),
                word("2023", 480, 40, 0.9) }) },
            { line({ word("holiday-photos", 0, 140, 0.9) }),
                line({ word("12", 400, 20, 0.4), known(word("May", 430, 40, 0.4)), word("2023", 480, 40, 0.4) }) },
            "holiday-photos 12 May 2023" },
        { "a guess the engine has no idea of", { line({ known(word("Open", 0, 50, 0.9)), word("Xj", 60, 20, 0.05) }) },
            { line({ known(word("Open", 0, 50, 0.9)) }) }, "Open" },
        { "a plain word's box reaching into the row below",
            { line({ known(word("Upper", 0, 50, 0.9)) }), line({ down(known(word("Lower", 0, 50, 0.9)), 22) }) },
            { line({ known(word("Upper", 0, 50, 0.9)), word("row", 60, 30, 0.9, 5, 255, 28) }),
                line({ down(known(word("Lower", 0, 50, 0.9)), 22) }) },
            "Upper row | Lower" },
    };
    for (const auto& c : cases) {
        // A failed comparison shows two texts but not the row they come from, so the row's
        // description is attached to it.
        SCOPED_TRACE(c.what);
        // The order of the arguments matters, as the two readings are not treated alike: the
        // chosen lines stand unless the plain ones show a loss. In the "Spring price" row the
        // chosen words are 0.9 sure and the plain "Spr'ng prce" only 0.6, so the chosen text must
        // come out.
        EXPECT_EQ(textsOf(PlainReadingFloor::of(c.chosen, c.plain)), QString::fromUtf8(c.sent));
    }
}

// A word only the chosen reading finds, far from the plain line's ends,
// goes out as a line of its own beside it; when the floor line goes out,
// the words only the chosen line found beside it still do.
TEST(PlainReadingFloor, WordsOnlyTheChosenLineFindsApartFromTheFloorLineAreLinesOfTheirOwn)
{
    // Both readings agree on "Welcome home" at 0.9, so the chosen words stand there. "Books" ends
    // at 60, 240 pixels before "Welcome" at 300, and the plain line does not hold it, so it must
    // leave the line without being dropped.
    const QList<Line> kept
        = PlainReadingFloor::of({ line({ known(word("Books", 0, 60, 0.9)), known(word("Welcome", 300, 80, 0.9)),
                                    known(word("home", 390, 50, 0.9)) }) },
            { line({ known(word("Welcome", 300, 80, 0.9)), known(word("home", 390, 50, 0.9)) }) });
    EXPECT_EQ(textsOf(kept), QStringLiteral("Books | Welcome home"));
    // Now the chosen line reads the right-hand part worse, "hme" at 0.4 against "home" at 0.9, so
    // the plain line takes its place. "Books" is found only in the line being replaced and would
    // be lost if that line were simply swapped for the plain one.
    const QList<Line> floor = PlainReadingFloor::of(
        { line({ known(word("Books", 0, 60, 0.9)), word("Welcome", 300, 80, 0.4), word("hme", 390, 50, 0.4) }) },
        { line({ known(word("Welcome", 300, 80, 0.9)), known(word("home", 390, 50, 0.9)) }) });
    // The text equals the one above but is reached another way: "home" can only come from the
    // plain line here, and "Books" only from the chosen one.
    EXPECT_EQ(textsOf(floor), QStringLiteral("Books | Welcome home"));
}
