/*
 * Checks how SubtitleRows turns a stream of engine reports into table rows, and which signals the
 * changes send. A Step is one report, and run() feeds it to the entry point that fits: the partial
 * and final handlers for cloud results, or upsertRow for engines that number their sentences.
 * Tables of cases then compare the resulting rows, or the indexes of the rows reported finished.
 */
#include "speech/session/SubtitleRows.h"

#include "SignalLog.h"

#include <gtest/gtest.h>

namespace {

// One engine report: a cloud result with its translation, or a sentence row
// of the text-only engines (its sentence index in `index`, finished or
// not).
struct Step {
    enum Kind { partial, final, sentenceText, sentenceFinished } kind;
    QString text;
    QString translation;
    qint64 index = 0;
};

struct RowCase {
    const char* name;
    QList<Step> steps;
    QStringList expected; // "text|translation" per row
    QList<qint64> indexes; // sentence index per row, when checked
};

QString rowText(const PXTranslationHistoryDetailsModel& row)
{
    return row.sourceText + QLatin1Char('|') + row.resultText;
}

void run(SubtitleRows& rows, const Step& step)
{
    switch (step.kind) {
    case Step::partial:
        rows.handleTranslationPartial(step.text, step.translation);
        break;
    case Step::final:
        rows.handleTranslationFinal(step.text, step.translation);
        break;
    case Step::sentenceText:
    case Step::sentenceFinished: {
        PXTranslationHistoryDetailsModel row = SubtitleRows::makeRow(step.text, step.translation);
        // upsertRow finds the row by this index, not by the order of the reports. In the last case
        // of the table below, sentence 7 is finished after 8 has begun and still lands in the
        // first row.
        row.index = step.index;
        rows.upsertRow(row, step.kind == Step::sentenceFinished);
        break;
    }
    }
}

// In the first case "A" opens a row, "AB" and "ABC" replace it, and since the final closes it, "D"
// opens a second one. In the second case "C" comes right after a final, with no open row, so it is
// appended and "AB" stays.
const QList<RowCase> kCases = {
    { "interim results then final then next interim",
        { { Step::partial, "A", "a" }, { Step::partial, "AB", "ab" }, { Step::final, "ABC", "abc" },
            { Step::partial, "D", "d" } },
        { "ABC|abc", "D|d" }, {} },
    { "final without interim appends instead of overwriting the previous sentence",
        { { Step::partial, "A", "a" }, { Step::final, "AB", "ab" }, { Step::final, "C", "c" } }, { "AB|ab", "C|c" },
        {} },
    { "first result final on an empty table appends", { { Step::final, "A", "a" } }, { "A|a" }, {} },
    { "two finals in a row each keep their row",
        { { Step::final, "A", "a" }, { Step::final, "B", "b" }, { Step::partial, "C", "c" },
            { Step::final, "CD", "cd" } },
        { "A|a", "B|b", "CD|cd" }, {} },
    { "sentence rows: each change lands on its own sentence's row, in whatever order",
        { { Step::sentenceText, "he", "", 7 }, { Step::sentenceText, "wor", "", 8 },
            { Step::sentenceFinished, "hello", "你好", 7 }, { Step::sentenceText, "world", "世", 8 } },
        { "hello|你好", "world|世" }, { 7, 8 } },
};

} // namespace

TEST(SubtitleRows, RowRulesTable)
{
    for (const RowCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SubtitleRows rows;
        for (const Step& step : c.steps)
            run(rows, step);
        QStringList got;
        for (const auto& row : rows.rows())
            got << rowText(row);
        EXPECT_EQ(got, c.expected);
        // An empty indexes list skips this check. The bound on rows.count() keeps a table that
        // came out short from being read past its end; the comparison above already reports that.
        for (int i = 0; i < c.indexes.size() && i < rows.count(); ++i)
            EXPECT_EQ(rows.rows()[i].index, c.indexes[i]);
    }
}

TEST(SubtitleRows, EveryChangeBuildsANewRowAndIsSharedOnce)
{
    SubtitleRows rows;
    // The first report appends and the next two replace, so three changes give one rowAppended,
    // two rowReplaced and three rowChanged. Argument 0 of rowChanged is the source text, and
    // argument 2 tells whether the text is final.
    SignalLog shared(&rows, &SubtitleRows::rowChanged);
    SignalLog appended(&rows, &SubtitleRows::rowAppended);
    SignalLog replaced(&rows, &SubtitleRows::rowReplaced);
    rows.handleTranslationPartial("A", "a");
    rows.handleTranslationPartial("AB", "ab");
    rows.handleTranslationFinal("ABC", "abc");
    ASSERT_EQ(shared.count(), 3);
    EXPECT_FALSE(shared[0][2].toBool());
    EXPECT_FALSE(shared[1][2].toBool());
    EXPECT_TRUE(shared[2][2].toBool());
    EXPECT_EQ(shared[2][0].toString(), "ABC");
    EXPECT_EQ(appended.count(), 1);
    EXPECT_EQ(replaced.count(), 2);
    EXPECT_TRUE(rows.isFirstData);
    const auto& row = rows.rows().first();
    EXPECT_EQ(row.sourceColor, "#f9f9f9");
    EXPECT_EQ(row.font, 14);
    EXPECT_FALSE(row.time.isEmpty());
}

TEST(SubtitleRows, OutOfRangeEditsAreIgnored)
{
    SubtitleRows rows;
    rows.appendRow(SubtitleRows::makeRow("c", ""));
    // With a single row, 5 lies past the end and -1 before the start; neither may change the row
    // or add one.
    rows.replaceRow(5, SubtitleRows::makeRow("x", "y"));
    rows.replaceRow(-1, SubtitleRows::makeRow("x", "y"));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.rows()[0].sourceText, "c");
    EXPECT_EQ(rows.rowAt(3), nullptr);
}

// A row is reported finished when it holds a sentence's final text, and
// only then: interim results and interim sentence rows are not.
TEST(SubtitleRows, OnlyFinalTextsFinishARow)
{
    // finished lists row indexes in the order they are reported. In the last case row 0 comes
    // twice because its sentence is finished again with a translation, while the interim "wor" in
    // row 1 gives nothing.
    const struct {
        const char* name;
        QList<Step> steps;
        QList<int> finished;
    } cases[] = {
        { "interim results then their final, then another sentence",
            { { Step::partial, "A", "a" }, { Step::partial, "AB", "ab" }, { Step::final, "ABC", "abc" },
                { Step::partial, "D", "d" }, { Step::final, "DE", "de" } },
            { 0, 1 } },
        { "finals without interim results", { { Step::final, "A", "a" }, { Step::final, "B", "b" } }, { 0, 1 } },
        { "sentence rows: interim, finished, interim of the next, the first finished again",
            { { Step::sentenceText, "he", "", 0 }, { Step::sentenceFinished, "hello", "", 0 },
                { Step::sentenceText, "wor", "", 1 }, { Step::sentenceFinished, "hello", "你好", 0 } },
            { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleRows rows;
        QList<int> finished;
        QObject::connect(&rows, &SubtitleRows::rowFinished, [&](int index) { finished << index; });
        for (const Step& step : c.steps)
            run(rows, step);
        EXPECT_EQ(finished, c.finished);
    }

    // The plain edits of a window with its own rules put in finished rows.
    SubtitleRows rows;
    QList<int> finished;
    QObject::connect(&rows, &SubtitleRows::rowFinished, [&](int index) { finished << index; });
    rows.appendRow(SubtitleRows::makeRow("x", ""));
    rows.appendRow(SubtitleRows::makeRow("y", ""));
    rows.replaceRow(0, SubtitleRows::makeRow("z", ""));
    rows.replaceRow(7, SubtitleRows::makeRow("w", ""));
    // Two appends report 0 and 1, the edit of row 0 reports 0 again, and the edit at 7 is out of
    // range and reports nothing. The parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(finished, (QList<int> { 0, 1, 0 }));
}
