/*
 * Feeds ReadingOrder::of lines with given places, in the order a reading delivered them, and
 * compares what comes out with one string per case. A case may add the plain reading's lines as a
 * guide to the order of the columns; in the others the places have to do. The words' letters are
 * the same on both sides, so a case turns only on the order of the lines and on which number is
 * joined to which text.
 */
#include "platform/core/ReadingOrder.h"

#include "support/ReadingWords.h"

#include <gtest/gtest.h>

using namespace ReadingWords;

// Lines go out top to bottom within a column, columns in the order the
// plain reading reads them, and a number alone on a row goes out with the
// line of text it numbers; no word is lost or read otherwise.
TEST(ReadingOrder, LinesGoOutInReadingOrderWithTheirNumbers)
{
    // In the first case 92, 93, print(id) and return come in one after the other, and the tops 0
    // and 30 pair 92 with print(id) and 93 with return. In the third, 355 already shares a line
    // with "while"; it must stay as it is while the two numbers above it still find their text.
    const struct {
        const char* what;
        // Distance counts, but not by itself. With "return" at 140 a number ending at 30 is joined
        // over a gap of 110; at 170, a gap of 140, numbers and texts stay four lines. Yet "while"
        // at 450 is joined to 355, in a case where "return" begins at 50, near the gutter.
        QList<Line> lines;
        // A number is joined only to text on its right: "Total" with "12" after it stays two lines
        // although the gap is just 20. So do 14 and 262.50, also 20 apart, as neither is text.
        const char* sent;
        // Comes last and has a default so that a case can leave it out. Where two columns come in
        // row by row, these lines settle the order as That, Anna, In, The, Laura. "Tl" is not
        // among them in the last case, so it stays behind "Welcome", the line before it in the
        // input, while "Shop" moves ahead of both.
        QList<Line> plain = {};
    } cases[] = {
        { "a gutter's numbers read as a column before the code",
            { line({ word("92", 0, 20, 0.9, 0) }), line({ word("93", 0, 20, 0.9, 30) }),
                line({ word("print(id)", 40, 90, 0.9, 0) }), line({ word("return", 40, 60, 0.9, 30) }) },
            "92 print(id) | 93 return" },
        { "a gutter beside indented code",
            { line({ word("353", 0, 30, 0.9, 0) }), line({ word("354", 0, 30, 0.9, 30) }),
                line({ word("355", 0, 30, 0.9, 60) }), line({ word("return", 50, 60, 0.9, 0) }),
                line({ word("offset(7)", 250, 90, 0.9, 30) }), line({ word("while", 450, 50, 0.9, 60) }) },
            "353 return | 354 offset(7) | 355 while" },
        { "a gutter beside indented code, a line read with its number",
            { line({ word("353", 0, 30, 0.9, 0) }), line({ word("354", 0, 30, 0.9, 30) }),
                line({ word("return", 250, 60, 0.9, 0) }), line({ word("offset(7)", 250, 90, 0.9, 30) }),
                line({ word("355", 0, 30, 0.9, 60), word("while", 50, 50, 0.9, 60) }) },
            "353 return | 354 offset(7) | 355 while" },
        { "a gutter beside code indented twice",
            { line({ word("353", 0, 30, 0.9, 0) }), line({ word("354", 0, 30, 0.9, 30) }),
                line({ word("return", 140, 60, 0.9, 0) }), line({ word("offset(7)", 140, 90, 0.9, 30) }) },
            "353 return | 354 offset(7)" },
        { "a column of numbers in another window beside",
            { line({ word("353", 0, 30, 0.9, 0) }), line({ word("354", 0, 30, 0.9, 30) }),
                line({ word("return", 170, 60, 0.9, 0) }), line({ word("offset(7)", 170, 90, 0.9, 30) }) },
            "353 | 354 | return | offset(7)" },
        { "a numbered list's marks", { line({ word("1.", 0, 12, 0.9) }), line({ known(word("Open", 30, 40, 0.9)) }) },
            "1. Open" },
        { "a number far from the text on its row",
            { line({ word("12", 0, 20, 0.9) }), line({ known(word("Total", 200, 50, 0.9)) }) }, "12 | Total" },
        { "numbers of a table's row, side by side",
            { line({ word("14", 0, 20, 0.9) }), line({ word("262.50", 40, 60, 0.9) }) }, "14 | 262.50" },
        { "a number right of its text",
            { line({ known(word("Total", 0, 50, 0.9)) }), line({ word("12", 70, 20, 0.9) }) }, "Total | 12" },
        { "a line of a list the engine read after the two below it",
            { line({ known(word("In", 40, 20, 0.9, 40)) }), line({ known(word("Each", 40, 40, 0.9, 80)) }),
                line({ known(word("Laura", 40, 50, 0.9, 0)) }) },
            "Laura | In | Each" },
        { "two columns read one after the other",
            { line({ known(word("Home", 0, 50, 0.9, 0)) }), line({ known(word("Shop", 0, 50, 0.9, 30)) }),
                line({ known(word("Welcome", 200, 80, 0.9, 0)) }), line({ known(word("today", 200, 50, 0.9, 30)) }) },
            "Home | Shop | Welcome | today" },
        { "a heading over two columns read last",
            { line({ known(word("Home", 0, 50, 0.9, 40)) }), line({ known(word("Welcome", 200, 80, 0.9, 40)) }),
                line({ known(word("Books", 0, 300, 0.9, 0)) }) },
            "Books | Home | Welcome" },
        { "two columns read row by row, the plain reading reads column by column",
            { line({ known(word("That", 0, 50, 0.9, 0)) }), line({ known(word("In", 300, 20, 0.9, 0)) }),
                line({ known(word("Anna", 0, 50, 0.9, 30)) }), line({ known(word("The", 300, 30, 0.9, 30)) }),
                line({ known(word("Laura", 300, 50, 0.9, 60)) }) },
            "That | Anna | In | The | Laura",
            { line({ known(word("That", 0, 50, 0.9, 0)) }), line({ known(word("Anna", 0, 50, 0.9, 30)) }),
                line({ known(word("In", 300, 20, 0.9, 0)) }), line({ known(word("The", 300, 30, 0.9, 30)) }),
                line({ known(word("Laura", 300, 50, 0.9, 60)) }) } },
        { "a line the plain reading does not read goes after the line before it",
            { line({ known(word("Home", 0, 50, 0.9, 0)) }), line({ known(word("Welcome", 300, 80, 0.9, 0)) }),
                line({ word("Tl", 300, 30, 0.9, 30) }), line({ known(word("Shop", 0, 50, 0.9, 30)) }) },
            "Home | Shop | Welcome | Tl",
            { line({ known(word("Home", 0, 50, 0.9, 0)) }), line({ known(word("Shop", 0, 50, 0.9, 30)) }),
                line({ known(word("Welcome", 300, 80, 0.9, 0)) }) } },
    };
    // Height alone does not give the expected order: "Shop" at 30 goes before "Welcome" at 0,
    // being in the column to its left, but "Books", 300 wide and above both columns, goes before
    // either of them although it was read last.
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(ReadingOrder::of(c.lines, c.plain)).toStdString(), c.sent) << c.what;
}
