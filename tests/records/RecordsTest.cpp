/*
 * Checks how strictly record types read their stored JSON, and what defaults, titles and picture
 * texts they produce. Most tests build a sample and pass it with its key list to
 * expectStrictRecord, which removes, retypes and nulls one key at a time and expects each result
 * to be refused. The rest cover lenient reading of server replies and the limits of 64-bit
 * integers. A new stored field has to be added to the key list of its record here, because the key
 * sets must match exactly.
 */
#include "platform/core/Json.h"
#include "records/DocumentTranslationModel.h"
#include "records/LanguageListModel.h"
#include "records/PXHistoryListModel.h"
#include "records/PictureHistoryModel.h"
#include "records/SecretListModel.h"
#include "records/SystemSysSwitchModel.h"
#include "records/TranslateSettingModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// A value of another JSON kind than the one given.
QJsonValue otherKind(const QJsonValue& v)
{
    // A string turns into a number, and whatever is not a string turns into one, so booleans,
    // numbers and arrays all get a value of a kind they cannot be read from.
    return v.isString() ? QJsonValue(5) : QJsonValue(QStringLiteral("x"));
}

// The stored form holds exactly the keys, reads back equal, and every
// missing key or value of another kind makes it undecodable; unknown keys
// are ignored.
template <class T>
void expectStrictRecord(const T& sample, const QStringList& keys, const QSet<QString>& optionalKeys = {})
{
    // Everything below works on copies of this one object, so each check differs from a good
    // record in a single place.
    const QJsonObject stored = sample.toJson().toObject();
    const QStringList storedKeys = stored.keys();
    // Compared as sets, so the caller may list keys in any order, but both an extra and a missing
    // key fail.
    EXPECT_EQ(QSet<QString>(storedKeys.begin(), storedKeys.end()), QSet<QString>(keys.begin(), keys.end()));
    // Stops here on failure because the next line dereferences the result. It leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(T::fromJson(stored).has_value());
    EXPECT_EQ(*T::fromJson(stored), sample);

    for (const QString& key : keys) {
        // An optional key may be absent, so the refusals below do not apply to it. Its other kinds
        // and null are not checked either.
        if (optionalKeys.contains(key))
            continue;
        QJsonObject missing = stored;
        missing.remove(key);
        EXPECT_FALSE(T::fromJson(missing).has_value()) << "without " << key.toStdString();
        QJsonObject wrong = stored;
        wrong.insert(key, otherKind(stored.value(key)));
        EXPECT_FALSE(T::fromJson(wrong).has_value()) << "wrong kind at " << key.toStdString();
        // A key that is present but null is refused like a missing one; it does not fall back to a
        // default.
        QJsonObject null = stored;
        null.insert(key, QJsonValue::Null);
        EXPECT_FALSE(T::fromJson(null).has_value()) << "null at " << key.toStdString();
    }
    QJsonObject extra = stored;
    extra.insert(QStringLiteral("unknownKey"), 1);
    // Compares an optional with the sample, so a record that did not read counts as unequal and
    // fails without a separate check.
    EXPECT_EQ(T::fromJson(extra), sample);
    EXPECT_FALSE(T::fromJson(QJsonArray { stored }).has_value());
}
}

TEST(Records, SettingsRecordDefaultsAndStoredForm)
{
    // These are the values a user without stored settings starts from.
    const TranslateSettingModel defaults;
    EXPECT_FALSE(defaults.isMicRelay);
    EXPECT_EQ(defaults.fontSize, 12);
    EXPECT_EQ(defaults.isShowBilingual, SubtitleDisplay(2));
    EXPECT_EQ(defaults.backgroundColor, "#1D1E1F");
    EXPECT_EQ(defaults.originalTextColor, "#DEDEDE");
    EXPECT_EQ(defaults.translationTextColor, "#DEDEDE");
    EXPECT_EQ(defaults.subtitleLines, 1);

    // Each value differs from the default checked above, so a field that is not written or read
    // back shows up as a difference.
    TranslateSettingModel m { true, 20, SubtitleDisplay(0), "#E8E8E8", "#77B971", "#6CBAF6", 3 };
    expectStrictRecord(m,
        { "isMicRelay", "fontSize", "isShowBilingual", "backgroundColor", "originalTextColor", "translationTextColor",
            "subtitleLines" });
}

TEST(Records, IntegerFieldsRejectFractionsButAcceptWholeNumbersWrittenAsDoubles)
{
    QJsonObject stored = TranslateSettingModel().toJson().toObject();
    // A whole number passes even when given as a double: 16.0 reads as 16, while 16.5 is refused
    // and not rounded.
    stored.insert("fontSize", 16.0);
    ASSERT_TRUE(TranslateSettingModel::fromJson(stored).has_value());
    EXPECT_EQ(TranslateSettingModel::fromJson(stored)->fontSize, 16);
    stored.insert("fontSize", 16.5);
    EXPECT_FALSE(TranslateSettingModel::fromJson(stored).has_value());
}

TEST(Records, SwitchRecordReadsLenientlyFromTheReplyAndStrictlyFromStore)
{
    // The null txtModel and the two absent switches all become 0. The stored form of the same
    // record would not read with any of them missing.
    const SystemSysSwitchModel fromReply
        = SystemSysSwitchModel::initFromJSON(Json::parse(R"({"gjModel":2,"txtModel":null})"));
    EXPECT_EQ(fromReply, (SystemSysSwitchModel { 2, 0, 0, 0 }));
    // Decided by gjModel here: 2 gives true, 1 gives false, and having no record at all also gives
    // false.
    EXPECT_TRUE(SystemSysSwitchModel::usesOperatorRecognizer(fromReply));
    EXPECT_FALSE(SystemSysSwitchModel::usesOperatorRecognizer(SystemSysSwitchModel { 1, 0, 0, 0 }));
    EXPECT_FALSE(SystemSysSwitchModel::usesOperatorRecognizer(std::nullopt));
    expectStrictRecord(SystemSysSwitchModel { 2, 3, 4, 5 }, { "gjModel", "huaweiOpen", "marketPage", "txtModel" });
}

TEST(Records, DocumentRecordKeepsItsMisspeltKeys)
{
    // The zero index and the empty translatePath must still be written, since the stored keys have
    // to match the full list.
    DocumentTranslationModel m { 1702540800.25, "a.docx", "2023-12-14 16:00:00", "a.docx", 0, "中文", "英语", "0",
        "job-1", "" };
    expectStrictRecord(
        m, { "timeStr", "title", "time", "fileName", "index", "form", "to", "status", "orginPath", "translatePath" });
}

TEST(Records, PictureRecordRoundTrips)
{
    // The two file names are left unset and are absent from the key list, so a record without
    // picture files must not write those keys at all.
    PictureHistoryModel m { 1702540800.5, "1702540800.5", "2023-12-14 16:00:00", "b2xk", "bmV3", "源", "result", "中文",
        "英语" };
    expectStrictRecord(
        m, { "timeStr", "title", "time", "oldImgage", "newImgage", "sourceText", "resultText", "form", "to" });
    // The pictures' file names, when present.
    m.oldImgage.clear();
    // Emptied pictures keep their keys and are stored as empty strings, whereas the file names
    // appear only once they are set.
    m.newImgage.clear();
    m.oldImageFile = "1702540800.5-old.png";
    m.newImageFile = "1702540800.5-new.png";
    expectStrictRecord(m,
        { "timeStr", "title", "time", "oldImgage", "newImgage", "sourceText", "resultText", "form", "to",
            "oldImageFile", "newImageFile" },
        { "oldImageFile", "newImageFile" });
}

TEST(Records, PictureTitleIsTheShortestDecimalWithAPoint)
{
    struct Case {
        double seconds;
        const char* title;
    };
    // A whole number keeps ".0", a large one is not written with an exponent, and 0.1 stays "0.1"
    // without the extra digits of its binary value.
    for (const Case& c : { Case { 1702540800.0, "1702540800.0" }, Case { 1702540800.25, "1702540800.25" },
             Case { 1702540800000.0, "1702540800000.0" }, Case { 0.1, "0.1" },
             Case { 1702540800.123, "1702540800.123" } }) {
        EXPECT_EQ(PictureHistoryModel::titleForTime(c.seconds), QString::fromLatin1(c.title)) << c.title;
        // The title must convert back to exactly the same double, so shortening it may not lose
        // precision.
        EXPECT_EQ(PictureHistoryModel::titleForTime(c.seconds).toDouble(), c.seconds);
    }
}

TEST(Records, PictureImagesAreBase64InLinesOf64WithCrLf)
{
    // 100 bytes make 34 groups of up to three bytes, each written as four characters: 136 in all,
    // split into lines of 64, 64 and 8.
    const QByteArray bytes(100, '\x7f');
    const QString text = PictureHistoryModel::encodeImage(bytes);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 64);
    EXPECT_EQ(lines[1].size(), 64);
    // The break stands between lines only; one at the end would also add a fourth, empty element
    // to the split.
    EXPECT_FALSE(text.endsWith("\r\n"));
    EXPECT_EQ(PictureHistoryModel::decodeImage(text), bytes);
    // Text with characters outside the base64 alphabet gives no bytes at all, not a partly decoded
    // picture.
    EXPECT_TRUE(PictureHistoryModel::decodeImage("not base64!").isEmpty());
}

TEST(Records, LanguageRecord)
{
    // The absent originalKey reads as empty and the unknown "extra" is ignored.
    const LanguageListModel fromReply = LanguageListModel::initFromJSON(
        Json::parse(R"({"firstLetters":"Y","name":"英语","translationKey":"en","extra":1})"));
    EXPECT_EQ(fromReply, (LanguageListModel { "Y", "英语", "", "en" }));
    expectStrictRecord(
        LanguageListModel { "Z", "中文", "zh-CN", "zh" }, { "firstLetters", "name", "originalKey", "translationKey" });
}

TEST(Records, HistoryRecordsRoundTripWithNestedLinesAndComments)
{
    // The time differs on each run, which does no harm because the record is compared only with
    // itself after reading.
    PXTranslationHistoryDetailsModel line = PXTranslationHistoryDetailsModel::initWithCurrentTime();
    line.sourceText = "你好";
    line.resultText = "hello";
    line.index = 3;
    line.commentList.append(TranslationHistoryDetailsCommnetModel { "note", "2023-12-14 16:00:00", 1 });
    // Set so that the key is written and can appear in the key list; it is still named as optional
    // below because a line reads without it.
    line.segId = 9;
    expectStrictRecord(line,
        { "time", "timeStr", "sourceText", "resultText", "sourceColor", "resultColor", "imgage", "imgage1", "font",
            "isPIP", "isComment", "commentList", "segId", "index", "surperIndex", "isCollect", "isMine", "isOne" },
        { "segId" });
    expectStrictRecord(TranslationHistoryDetailsCommnetModel { "c", "t", 2 }, { "commentText", "timeText", "index" });

    // The same line twice is enough to show that nested lines and their comments come back equal
    // through the outer record.
    PXHistoryListModel session { 1702540800.75, "耳机翻译", "2023-12-14 16:00:00", "rec-1", 0, 2, { line, line } };
    expectStrictRecord(session, { "timeStr", "title", "time", "fileName", "index", "type", "models" });
}

// Stored numbers outside the 64-bit range make the record undecodable; they
// are never cast to an integer (a settings file with "txtModel":1e62).
TEST(Records, NumbersOutsideTheIntegerRangeAreRejectedBeforeAnyCast)
{
    // 9223372036854775808.0 is 2^63, just past the largest qint64, and -9.3e18 lies below the
    // smallest, about -9.22e18. Casting such a double to an integer is undefined behaviour in C++,
    // so the range has to be checked first.
    const double numbers[] = { 1e62, -1e62, 9223372036854775808.0, -9.3e18 };
    for (double number : numbers) {
        SCOPED_TRACE(number);
        QJsonObject stored = SystemSysSwitchModel { 1, 0, 0, 0 }.toJson().toObject();
        stored.insert("txtModel", number);
        EXPECT_FALSE(SystemSysSwitchModel::fromJson(stored).has_value());
    }
    QJsonObject stored = SystemSysSwitchModel { 1, 0, 0, 0 }.toJson().toObject();
    // This is -2^53, which a double holds exactly, so a large number within the range must read
    // without any change.
    stored.insert("txtModel", -9007199254740992.0);
    ASSERT_TRUE(SystemSysSwitchModel::fromJson(stored).has_value());
    EXPECT_EQ(SystemSysSwitchModel::fromJson(stored)->txtModel, -9007199254740992LL);
}

// A reply may carry an integer as text beyond 2^53, where a double has gaps:
// the record stores it and reads it back unchanged, in memory and through the
// settings file's JSON text.
TEST(Records, IntegersBeyondDoublePrecisionStoreExactly)
{
    // 2^53 + 1 has no double of its own and would come back as 9007199254740992 if it passed
    // through one. The smallest value is written as a subtraction because 9223372036854775808 does
    // not fit the literal's type.
    const qint64 values[]
        = { 9007199254740993LL, -9007199254740993LL, 9223372036854775807LL, -9223372036854775807LL - 1 };
    for (qint64 value : values) {
        SCOPED_TRACE(value);
        // Sent as text, so the reply itself cannot round the number before initFromJSON reads it.
        QJsonObject reply { { "gjModel", QString::number(value) }, { "txtModel", 1 } };
        const SystemSysSwitchModel fromReply = SystemSysSwitchModel::initFromJSON(Json(reply));
        ASSERT_EQ(fromReply.gjModel, value);
        // First without any text in between: toJson must hold the value as an integer, not as a
        // double.
        const std::optional<SystemSysSwitchModel> inMemory = SystemSysSwitchModel::fromJson(fromReply.toJson());
        ASSERT_TRUE(inMemory.has_value());
        EXPECT_EQ(*inMemory, fromReply);
        // Then through JSON text, where both the writer and the parser must keep all the digits.
        const QByteArray text = QJsonDocument(fromReply.toJson().toObject()).toJson();
        const std::optional<SystemSysSwitchModel> fromFile
            = SystemSysSwitchModel::fromJson(QJsonDocument::fromJson(text).object());
        ASSERT_TRUE(fromFile.has_value());
        EXPECT_EQ(fromFile->gjModel, value);
    }
}
