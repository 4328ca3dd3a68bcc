/*
 * Checks how history lines and the sessions holding them turn into JSON and back, and how the list
 * of sessions is kept in the settings for the signed-in user. Lines are built first, wrapped into
 * a session by makeNow, then written and read through the key that historyListKey gives. Some
 * tests go below that key to the raw JSON elements, to plant damaged data or to pin the stored
 * name. The tests share no state, since the settings are wiped before each one.
 */
#include "platform/core/Defaults.h"
#include "records/PXHistoryListModel.h"
#include "records/SavedSessionStore.h"
#include "records/UserBaseModel.h"
#include "records/UserKeys.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

class HistoryRecords : public ::testing::Test {
protected:
    // The settings on this test's own file.
    std::unique_ptr<Defaults> m_defaults;
    Defaults& defaults() { return *m_defaults; }

    void SetUp() override
    {
        // The wipe comes before the Defaults object is made, so that object starts on empty
        // settings and nothing from an earlier test shows up in a list.
        TestEnv::wipeDefaults();
        m_defaults = std::make_unique<Defaults>();
    }

    // Gives a line that differs from a fresh one only in its source text, so it still carries the
    // current time and has no segId.
    static PXTranslationHistoryDetailsModel line(const QString& source)
    {
        PXTranslationHistoryDetailsModel l = PXTranslationHistoryDetailsModel::initWithCurrentTime();
        l.sourceText = source;
        return l;
    }
};

TEST_F(HistoryRecords, NewLineHasItsFixedValuesAndNoSegId)
{
    // The stamp has whole seconds only, so a line made at 12:00:05.700 reads back as 12:00:05.000,
    // earlier than the moment it was made. Starting one second back, at 12:00:04.700, keeps the
    // lower bound true.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const PXTranslationHistoryDetailsModel l = PXTranslationHistoryDetailsModel::initWithCurrentTime();
    const QDateTime stamped = QDateTime::fromString(l.time, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stamped.isValid()) << l.time.toStdString();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, QDateTime::currentDateTime());
    EXPECT_TRUE(l.isMine);
    EXPECT_TRUE(l.isOne);
    EXPECT_FALSE(l.isPIP || l.isComment || l.isCollect);
    EXPECT_EQ(l.sourceColor, "#f9f9f9");
    EXPECT_EQ(l.resultColor, "#f9f9f9");
    EXPECT_EQ(l.font, 14);
    EXPECT_EQ(l.timeStr, 0);
    EXPECT_EQ(l.index, 0);
    EXPECT_EQ(l.surperIndex, 0);
    EXPECT_TRUE(l.sourceText.isEmpty() && l.resultText.isEmpty() && l.imgage.isEmpty() && l.imgage1.isEmpty());
    EXPECT_FALSE(l.segId.has_value());

    const QJsonObject json = l.toJson().toObject();
    // An unset segId leaves its key out altogether, while an empty comment list is still written
    // as an empty array.
    EXPECT_FALSE(json.contains("segId"));
    EXPECT_EQ(json.value("commentList"), QJsonValue(QJsonArray()));
}

TEST_F(HistoryRecords, SegIdMayBeMissingOrNullButNotOfAnotherKind)
{
    QJsonObject json = line("a").toJson().toObject();
    // The line's JSON has no segId yet, so this adds an explicit null, which must decode to the
    // same unset value as a missing key.
    json.insert("segId", QJsonValue::Null);
    ASSERT_TRUE(PXTranslationHistoryDetailsModel::fromJson(json).has_value());
    EXPECT_FALSE(PXTranslationHistoryDetailsModel::fromJson(json)->segId.has_value());
    json.insert("segId", 42);
    EXPECT_EQ(PXTranslationHistoryDetailsModel::fromJson(json)->segId, 42);
    // A value of the wrong kind rejects the whole line; it is not read as unset, nor is the text
    // turned into the number 42.
    json.insert("segId", "42");
    EXPECT_FALSE(PXTranslationHistoryDetailsModel::fromJson(json).has_value());
}

// The mark of a sentence whose translation failed is stored only on its
// line: a line without it reads as translated, one with it keeps it, and
// every other line is stored as before.
TEST_F(HistoryRecords, TheUntranslatedMarkIsStoredOnlyWhereSet)
{
    const PXTranslationHistoryDetailsModel plain = line("a");
    const QJsonObject plainJson = plain.toJson().toObject();
    EXPECT_FALSE(plainJson.contains("isUntranslated"));
    EXPECT_FALSE(PXTranslationHistoryDetailsModel::fromJson(plainJson)->untranslated());

    PXTranslationHistoryDetailsModel marked = line("b");
    marked.isUntranslated = true;
    const QJsonObject markedJson = marked.toJson().toObject();
    EXPECT_EQ(markedJson.value("isUntranslated"), QJsonValue(true));
    QJsonObject withoutMark = markedJson;
    withoutMark.remove("isUntranslated");
    // The comparison uses a copy of the same line with the mark unset, so the time and all other
    // fields match and only the mark's key can differ.
    PXTranslationHistoryDetailsModel unmarked = marked;
    unmarked.isUntranslated.reset();
    EXPECT_EQ(withoutMark, unmarked.toJson().toObject()) << "nothing else of the line changes";
    const std::optional<PXTranslationHistoryDetailsModel> back = PXTranslationHistoryDetailsModel::fromJson(markedJson);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->untranslated());

    PersistKeys::historyListKey(defaults())
        .write({ PXHistoryListModel::makeNow("同声传译", "rec", 0, { plain, marked }) });
    const QList<PXHistoryListModel> read = PersistKeys::historyListKey(defaults()).read();
    // The sizes are asserted before indexing, because a failed expectation would go on and read
    // past the end of the list.
    ASSERT_EQ(read.size(), 1);
    ASSERT_EQ(read[0].models.size(), 2);
    EXPECT_FALSE(read[0].models[0].untranslated());
    EXPECT_TRUE(read[0].models[1].untranslated());
}

TEST_F(HistoryRecords, ASessionWithABadLineOrCommentIsLeftOutOfTheReadList)
{
    PXHistoryListModel good = PXHistoryListModel::makeNow("同声传译", "rec", 0, { line("a") });
    PersistKeys::historyListKey(defaults()).write({ good, good });
    ASSERT_EQ(PersistKeys::historyListKey(defaults()).read().size(), 2);

    // The raw elements are edited because the typed write takes only whole sessions and could not
    // store a line with a key missing.
    QJsonArray stored = PersistKeys::historyListKey(defaults()).store().elements();
    ASSERT_EQ(stored.size(), 2);
    QJsonObject second = stored[1].toObject();
    QJsonArray lines = second["models"].toArray();
    QJsonObject badLine = lines[0].toObject();
    // A fresh line has an empty imgage1, which decodes; it is the missing key that makes the line
    // fail, and with it the whole session.
    badLine.remove("imgage1");
    // Qt's JSON values are copies, so each changed level has to be put back into its parent: line
    // into lines, lines into session, session into the list.
    lines[0] = badLine;
    second["models"] = lines;
    stored[1] = second;
    PersistKeys::historyListKey(defaults()).store().writeAll(stored);
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read(), QList<PXHistoryListModel> { good });

    QJsonObject commented = good.toJson().toObject();
    QJsonArray commentedLines = commented["models"].toArray();
    QJsonObject withComment = commentedLines[0].toObject();
    // A comment with just these two keys does not decode, and the failure passes up through its
    // line to the session.
    withComment["commentList"] = QJsonArray { QJsonObject { { "commentText", "c" }, { "timeText", "t" } } };
    commentedLines[0] = withComment;
    commented["models"] = commentedLines;
    // Here the bad session stands first, so the read must go on past it to reach the good one.
    PersistKeys::historyListKey(defaults()).store().writeAll({ commented, good.toJson() });
    EXPECT_EQ(PersistKeys::historyListKey(defaults()).read(), QList<PXHistoryListModel> { good });
}

TEST_F(HistoryRecords, SessionWithEmptyModelsDecodesButNotWithoutTheKey)
{
    QJsonObject json = PXHistoryListModel::makeNow("t", "f", 0, {}).toJson().toObject();
    EXPECT_TRUE(PXHistoryListModel::fromJson(json).has_value());
    // An empty array is a valid session with no lines, but a missing key is an error and not taken
    // as empty.
    json.remove("models");
    EXPECT_FALSE(PXHistoryListModel::fromJson(json).has_value());
}

TEST_F(HistoryRecords, AppendingGoesToTheSignedInUsersListAndSkipsEmptySessions)
{
    UserBaseModel user;
    user.userId = "1024";
    UserBaseModel::store(defaults(), user);

    EXPECT_FALSE(PXHistoryListModel::appendToStoredList(defaults(), PXHistoryListModel::makeNow("t", "empty", 0, {})));
    // Opening the store by its literal name pins how the name is formed: "historys" followed by
    // the user id, here 1024.
    EXPECT_TRUE(SavedSessionStore(defaults(), "historys1024").entries().isEmpty());

    const PXHistoryListModel first = PXHistoryListModel::makeNow("耳机翻译", "rec-a", 2, { line("a") });
    const PXHistoryListModel second = PXHistoryListModel::makeNow("耳机翻译", "rec-b", 2, { line("b"), line("c") });
    EXPECT_TRUE(PXHistoryListModel::appendToStoredList(defaults(), first));
    EXPECT_TRUE(PXHistoryListModel::appendToStoredList(defaults(), second));
    EXPECT_TRUE(PXHistoryListModel::appendToStoredList(defaults(), second)); // no de-duplication

    const QList<PXHistoryListModel> stored = PersistKeys::historyListKey(defaults()).read();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0], first);
    EXPECT_EQ(stored[2], second);
    // The index stays as makeNow set it: the second session sits at position 1 but still holds 0.
    EXPECT_EQ(stored[1].index, 0);
    EXPECT_TRUE(SavedSessionStore(defaults(), "historys").entries().isEmpty());

    // Storing no user signs out. The key is asked for again afterwards, so it follows the new
    // state and no longer leads to the three sessions of user 1024.
    UserBaseModel::store(defaults(), std::nullopt);
    EXPECT_TRUE(PersistKeys::historyListKey(defaults()).read().isEmpty());
}

TEST_F(HistoryRecords, NewSessionCarriesTheMomentInBothFormsAndItsFileNames)
{
    // timeStr counts seconds with a fraction, so the milliseconds are divided by 1000.0; the
    // millisecond of slack below absorbs floating-point rounding.
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const PXHistoryListModel s = PXHistoryListModel::makeNow("同声传译", "1702540800", 0, { line("a") });
    EXPECT_GE(s.timeStr, before - 0.001);
    EXPECT_LE(s.timeStr, QDateTime::currentMSecsSinceEpoch() / 1000.0 + 0.001);
    // Both forms must come from one clock reading, or they could fall on either side of a second's
    // change.
    EXPECT_EQ(s.time, QDateTime::fromMSecsSinceEpoch(qint64(s.timeStr * 1000)).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.recordingFileName(), "1702540800.caf");
    EXPECT_EQ(s.exportFileName(), "1702540800.wav");
    // The row is counted from zero but shown from one, so row 0 gives "1." before the title.
    EXPECT_EQ(s.rowTitle(0), "1.同声传译");
}
