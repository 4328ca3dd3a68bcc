#include "platform/core/WordLines.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A word 20 pixels high at x, on a paper of `level`, starting a line when
// asked.
WordLines::Word word(
    const QString& text, int x, int width, int level, bool startsLine = false, double confidence = 0.95)
{
    return { text, QRect(x, 0, width, 20), confidence, level, startsLine };
}

QStringList textsOf(const QList<WordLines::Line>& lines)
{
    QStringList texts;
    for (const WordLines::Line& line : lines)
        texts << line.text;
    return texts;
}

}

TEST(WordLines, WhatIsNoTextToTranslate)
{
    const struct {
        const char* line;
        double confidence;
        bool noText;
    } cases[] = {
        { "|", 0.9, true },
        { "[=|[o}[x]", 0.9, true },
        { "(=)(6)", 0.7, true },
        { "-O~xXx", 0.37, true },
        { "OOO", 0.4, false },
        { "OK", 0.9, false },
        { "5", 0.9, false },
        { "I.", 0.9, false },
        { "a b", 0.9, false },
        { "Hello, world.", 0.45, false },
        { "-O~xXx", 0.9, false },
        { "你好", 0.9, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordLines::isNoText(QString::fromUtf8(c.line), c.confidence), c.noText) << c.line;
}

// The engine's lines across a sidebar and the content beside it are one
// line per paper, read column by column; a line on one paper stays whole,
// with its box and mean confidence.
TEST(WordLines, ALineAcrossPapersIsOneLinePerPaperReadByColumn)
{
    const std::vector<WordLines::Word> words = {
        word("Inbox", 10, 60, 46, true),
        word("Your", 200, 50, 255),
        word("order", 260, 60, 255),
        word("It", 200, 20, 255, true, 0.85),
        word("should", 230, 70, 255),
        word("Archive", 10, 80, 46, true),
        word("Track", 200, 60, 255),
    };
    const QList<WordLines::Line> lines = WordLines::of(words);
    EXPECT_EQ(textsOf(lines).join(" | ").toStdString(), "Inbox | Archive | Your order | It should | Track");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2].box, QRect(QPoint(200, 0), QPoint(319, 19)));
    EXPECT_DOUBLE_EQ(lines[3].confidence, 0.9);

    // One paper (a word whose paper is not known goes with its line).
    const std::vector<WordLines::Word> onePaper
        = { word("Sales", 10, 60, 255, true), word("rose", 80, 50, -1), word("again", 140, 60, 250) };
    EXPECT_EQ(textsOf(WordLines::of(onePaper)), QStringList { "Sales rose again" });
}

// Words far apart on one row with another paper between them (a band of
// desktop) lie in windows side by side and are lines of their own, even
// with an icon on no known paper between them; on one paper (a list's
// columns), with no other paper between them (a list's header cells) or
// close (a row of buttons), they stay one line.
TEST(WordLines, WordsOfWindowsSideBySideAreLinesOfTheirOwn)
{
    const auto on = [](const char* text, int x, int width, int paper, bool startsLine = false) {
        WordLines::Word w { text, QRect(x, 0, width, 20), 0.95, 255, startsLine };
        w.paper = paper;
        return w;
    };
    const auto desktopBetween = [](const QRect&, const QRect&) { return true; };
    const auto noPaperBetween = [](const QRect&, const QRect&) { return false; };
    const auto read = [](const std::vector<WordLines::Word>& words, const WordLines::Between& between) {
        return textsOf(WordLines::of(words, WordLines::NoText::LeftOut, between)).join(" | ").toStdString();
    };
    const std::vector<WordLines::Word> windows
        = { on("Hello", 0, 60, 1, true), on("world", 70, 60, 1), on("is", 600, 20, 2), on("waiting", 630, 80, 2) };
    EXPECT_EQ(read(windows, desktopBetween), "Hello world | is waiting");
    EXPECT_EQ(read(windows, noPaperBetween), "Hello world is waiting");
    EXPECT_EQ(read(windows, {}), "Hello world is waiting");

    WordLines::Word icon { "x", QRect(400, -30, 30, 80), 0.49, -1, false };
    const std::vector<WordLines::Word> withIcon
        = { on("Hello", 0, 60, 1, true), on("world", 70, 60, 1), icon, on("is", 600, 20, 2) };
    EXPECT_EQ(read(withIcon, desktopBetween), "Hello world x | is");

    const std::vector<WordLines::Word> columns = { on("report.pdf", 0, 100, 3, true), on("Today", 400, 60, 3) };
    EXPECT_EQ(read(columns, desktopBetween), "report.pdf Today");
    const std::vector<WordLines::Word> buttons = { on("Cancel", 0, 70, 4, true), on("Open", 150, 50, 5) };
    EXPECT_EQ(read(buttons, desktopBetween), "Cancel Open");
}

// A bar standing on a line of words is the letter I; one reaching below
// the line is a bar.
TEST(WordLines, ABarStandingOnALineIsTheLetterI)
{
    const auto at = [](const char* text, int x, int top, int bottom, bool startsLine = false) {
        return WordLines::Word { text, QRect(QPoint(x, top), QPoint(x + 20, bottom)), 0.95, 255, startsLine };
    };
    EXPECT_EQ(textsOf(WordLines::of({ at("Yes,", 0, 135, 158, true), at("|", 60, 135, 156), at("will", 80, 132, 156),
                  at("be", 140, 132, 156) })),
        QStringList { "Yes, I will be" });
    EXPECT_EQ(textsOf(WordLines::of({ at("ls", 0, 132, 156, true), at("|", 40, 130, 164), at("grep", 80, 132, 163),
                  at("foo", 140, 132, 156) })),
        QStringList { "ls | grep foo" });
}

// A window's menu icon and buttons beside its title are no part of the
// title line; marks near the words, and words the engine reads well, are.
TEST(WordLines, MarksApartAtTheEndsOfALineAreNoPartOfIt)
{
    const struct {
        std::vector<WordLines::Word> words;
        const char* line;
    } cases[] = {
        { { word("=", 10, 20, 162, true), word("Notes", 300, 60, 162), word("(=)", 560, 15, 162, false, 0.7),
              word("fl", 580, 15, 162, false, 0.17) },
            "Notes" },
        { { word("Notes", 300, 60, 162, true), word("[=|[o}[x]", 560, 40, 162) }, "Notes" },
        { { word("Hello", 10, 60, 255, true), word("world", 80, 60, 255), word("|", 145, 4, 255) }, "Hello world |" },
        { { word("Hello", 10, 60, 255, true), word("Help", 500, 50, 255) }, "Hello Help" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(textsOf(WordLines::of(c.words)), QStringList { c.line }) << c.line;
    // A line of marks alone is no line.
    EXPECT_TRUE(WordLines::of({ word("|", 10, 4, 255, true), word("[o}[x]", 60, 30, 255) }).isEmpty());
}
