#include "speech/session/SubtitleRows.h"

#include "SignalLog.h"
#include "platform/core/Json.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// One engine report: a cloud result with its translation, or a translation
// reply for the text-only engines.
struct Step {
    enum Kind { partial, final, reply, replyFinal } kind;
    QString text;
    QString translation;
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
    case Step::reply:
    case Step::replyFinal:
        rows.applyTranslation(Json(QJsonObject { { "text", step.text }, { "translated_text", step.translation } }),
            step.kind == Step::replyFinal);
        break;
    }
}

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
    { "replies interim(k), final(k), interim(k+1)",
        { { Step::reply, "he", "他" }, { Step::replyFinal, "hello", "你好" }, { Step::reply, "wor", "世" } },
        { "hello|你好", "wor|世" }, { 0, 1 } },
    { "an interim reply after its final lands on the next index and is overwritten there",
        { { Step::replyFinal, "one", "一" }, { Step::reply, "on", "一" }, { Step::replyFinal, "two", "二" } },
        { "one|一", "two|二" }, { 0, 1 } },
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
        for (int i = 0; i < c.indexes.size() && i < rows.count(); ++i)
            EXPECT_EQ(rows.rows()[i].index, c.indexes[i]);
    }
}

TEST(SubtitleRows, EveryChangeBuildsANewRowAndIsSharedOnce)
{
    SubtitleRows rows;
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

TEST(SubtitleRows, RepliesWithoutTextChangeNothing)
{
    SubtitleRows rows;
    rows.applyTranslation(Json(QJsonObject { { "text", "hello" }, { "translated_text", "你好" } }), false);
    SignalLog shared(&rows, &SubtitleRows::rowChanged);
    const QList<Json> unusable = { Json(), Json(QJsonObject { { "isSucceed", "false" }, { "message", "bad" } }),
        Json(QJsonValue(QStringLiteral("text"))), Json(QJsonObject { { "text", 5 } }) };
    for (const Json& reply : unusable)
        EXPECT_FALSE(rows.applyTranslation(reply, true));
    EXPECT_EQ(shared.count(), 0);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.rows()[0].resultText, "你好");
    EXPECT_EQ(rows.startIndex, 0);

    // One of the two keys is enough; the other reads as empty.
    EXPECT_TRUE(rows.applyTranslation(Json(QJsonObject { { "translated_text", "你" } }), true));
    EXPECT_EQ(rows.rows()[0].sourceText, "");
    EXPECT_EQ(rows.rows()[0].resultText, "你");
    EXPECT_EQ(rows.startIndex, 1);
}

TEST(SubtitleRows, StartIndexSurvivesClearAndOutOfRangeEditsAreIgnored)
{
    SubtitleRows rows;
    rows.applyTranslation(Json(QJsonObject { { "text", "a" } }), true);
    rows.applyTranslation(Json(QJsonObject { { "text", "b" } }), true);
    rows.clear();
    EXPECT_EQ(rows.count(), 0);
    EXPECT_EQ(rows.startIndex, 2);
    rows.applyTranslation(Json(QJsonObject { { "text", "c" } }), false);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.rows()[0].index, 2);

    rows.replaceRow(5, SubtitleRows::makeRow("x", "y"));
    rows.replaceRow(-1, SubtitleRows::makeRow("x", "y"));
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.rows()[0].sourceText, "c");
    EXPECT_EQ(rows.rowAt(3), nullptr);
}

// A row is reported finished when it holds a sentence's final text, and
// only then: interim results and interim replies are not.
TEST(SubtitleRows, OnlyFinalTextsFinishARow)
{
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
        { "replies: interim, final, interim of the next",
            { { Step::reply, "he", "他" }, { Step::replyFinal, "hello", "你好" }, { Step::reply, "wor", "世" } },
            { 0 } },
        { "an interim reply after its final, overwritten by the next final",
            { { Step::replyFinal, "one", "一" }, { Step::reply, "on", "一" }, { Step::replyFinal, "two", "二" } },
            { 0, 1 } },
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
    EXPECT_EQ(finished, (QList<int> { 0, 1, 0 }));
}
