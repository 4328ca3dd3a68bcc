/*
 * Checks that records keep the JSON text they are stored as, and that bad stored values are
 * refused. A table pairs a filled sample of each record type with its exact text, and the first
 * test sends every entry through encoding, decoding and the text form. The later tests spoil one
 * part of a stored object, or feed a server reply to initFromJSON, and look at what comes out.
 * Stored objects go through the strict fromJson, which gives no value on a mismatch, while replies
 * go through the lenient initFromJSON, which converts or falls back to defaults.
 */
#include "platform/core/AESCode.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "records/DocumentTranslationModel.h"
#include "records/LanguageListModel.h"
#include "records/PXHistoryListModel.h"
#include "records/PictureHistoryModel.h"
#include "records/SecretListModel.h"
#include "records/SystemSysSwitchModel.h"
#include "records/TranslateSettingModel.h"
#include "records/UserBaseModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {
// A value that is not an object becomes an empty one here and prints as {}, so a record that
// encoded to the wrong kind fails the text comparison. QJsonObject keeps its keys sorted, which
// makes the text the same on every run.
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Text that does not parse gives an empty object, so a typing mistake in an expected text shows up
// as a record that does not decode.
QJsonValue parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// One record of the round-trip table: a sample with every field set, and the
// exact stored text of that sample (keys in the order the text form sorts them).
struct RecordCase {
    const char* name;
    QString storedText;
    std::function<QJsonValue()> encodeSample;
    std::function<bool(const QJsonValue&)> decodesToSample;
};

// Hides the record type behind two functions, so that samples of different types fit in one list.
// Both lambdas capture the sample by value, because the table is used after the caller's
// temporaries are gone. Decoding counts as a success only if a value is read and it equals the
// sample.
template <class T> RecordCase recordCase(const char* name, const T& sample, const QString& storedText)
{
    return RecordCase { name, storedText, [sample] { return sample.toJson(); },
        [sample](const QJsonValue& stored) {
            const std::optional<T> read = T::fromJson(stored);
            return read.has_value() && *read == sample;
        } };
}

// The cipher text depends on the build's AES key and IV, so tests compute it instead of spelling
// it out. Callers also compare two separate results for equality, which needs encryption to give
// the same text for the same input.
QString serviceKeyCipher()
{
    const Endpoints build = Endpoints::fromBuild();
    return AESCode::encrypt(QStringLiteral("svc-key"), build.aesKey, build.aesIv);
}

PXTranslationHistoryDetailsModel sampleLine()
{
    PXTranslationHistoryDetailsModel l;
    l.time = "2023-12-14 16:00:01";
    // A half is exact in binary, so the number prints as 1702540801.5 with no rounding digits. The
    // other fractional times in the table end in .25, .5 or .75 for the same reason.
    l.timeStr = 1702540801.5;
    l.sourceText = "你好";
    l.resultText = "hello";
    l.sourceColor = "#111111";
    l.resultColor = "#222222";
    l.imgage = "a.png";
    l.imgage1 = "b.png";
    l.font = 18;
    l.isPIP = true;
    l.isComment = true;
    // Two comments with different content, so that a lost or reordered element changes the text.
    l.commentList = { { "note", "16:00", 1 }, { "second", "16:01", 2 } };
    l.segId = 7;
    l.index = 3;
    l.surperIndex = 4;
    l.isCollect = true;
    l.isMine = false;
    l.isOne = false;
    return l;
}

QList<RecordCase> allRecords()
{
    // The two empty cases are written differently: a segId without a value leaves its key out of
    // the text, while an empty comment list is still written as [].
    PXTranslationHistoryDetailsModel withoutSegId = sampleLine();
    withoutSegId.segId.reset();
    withoutSegId.commentList.clear();

    SecretListModel node { "eastasia", "Mainland", 1, "节点", 2, 1, 1, serviceKeyCipher() };

    // Keys follow the sorted order of QJsonObject, not the order of the struct's fields. The
    // string serves twice, as the expected text of the line alone and as the first element of
    // models in the session's text.
    const QString line
        = R"({"commentList":[{"commentText":"note","index":1,"timeText":"16:00"},)"
          R"({"commentText":"second","index":2,"timeText":"16:01"}],"font":18,"imgage":"a.png",)"
          R"("imgage1":"b.png","index":3,"isCollect":true,"isComment":true,"isMine":false,"isOne":false,)"
          R"("isPIP":true,"resultColor":"#222222","resultText":"hello","segId":7,"sourceColor":"#111111",)"
          R"("sourceText":"你好","surperIndex":4,"time":"2023-12-14 16:00:01","timeStr":1702540801.5})";
    const QString bareLine
        = R"({"commentList":[],"font":18,"imgage":"a.png","imgage1":"b.png","index":3,)"
          R"("isCollect":true,"isComment":true,"isMine":false,"isOne":false,"isPIP":true,)"
          R"("resultColor":"#222222","resultText":"hello","sourceColor":"#111111","sourceText":"你好",)"
          R"("surperIndex":4,"time":"2023-12-14 16:00:01","timeStr":1702540801.5})";

    // The samples are filled by position, in the order the fields are declared, so adding or
    // moving a field in a record means changing its sample here. Distinct numbers help to catch a
    // mix-up: SystemSysSwitchModel { 2, 3, 4, 5 } must give gjModel 2, huaweiOpen 3, marketPage 4
    // and txtModel 5.
    return {
        recordCase("TranslateSettingModel",
            TranslateSettingModel { true, 20, SubtitleDisplay(0), "#E8E8E8", "#77B971", "#6CBAF6", 3 },
            R"({"backgroundColor":"#E8E8E8","fontSize":20,"isMicRelay":true,"isShowBilingual":0,)"
            R"("originalTextColor":"#77B971","subtitleLines":3,"translationTextColor":"#6CBAF6"})"),
        recordCase("UserBaseModel",
            UserBaseModel { "alice", "ag-1", "https://a/b.png", true, "1024", "13800000000", "C1", "Alice", "P9" },
            R"({"account":"alice","agoraId":"ag-1","avatarAddress":"https://a/b.png","hasPassword":true,)"
            R"("mobile":"13800000000","myStudentCode":"C1","nickName":"Alice","parentStudentCode":"P9",)"
            R"("userId":"1024"})"),
        recordCase("TranslationHistoryDetailsCommnetModel",
            TranslationHistoryDetailsCommnetModel { "note", "16:00", 1 },
            R"({"commentText":"note","index":1,"timeText":"16:00"})"),
        recordCase("PXTranslationHistoryDetailsModel", sampleLine(), line),
        recordCase("PXTranslationHistoryDetailsModel without segId", withoutSegId, bareLine),
        recordCase("PXHistoryListModel",
            PXHistoryListModel {
                1702540800.25, "同声传译", "2023-12-14 16:00:00", "rec-1", 5, 2, { sampleLine(), withoutSegId } },
            R"({"fileName":"rec-1","index":5,"models":[)" + line + "," + bareLine
                + R"(],"time":"2023-12-14 16:00:00","timeStr":1702540800.25,"title":"同声传译","type":2})"),
        recordCase("LanguageListModel", LanguageListModel { "Y", "英语", "en-US", "en" },
            R"({"firstLetters":"Y","name":"英语","originalKey":"en-US","translationKey":"en"})"),
        recordCase("SecretListModel", node,
            R"({"area":"eastasia","enName":"Mainland","isHeight":1,"key":")" + node.encryptedKey
                + R"(","local":1,"name":"节点","platform":2,"target":1})"),
        recordCase("SystemSysSwitchModel", SystemSysSwitchModel { 2, 3, 4, 5 },
            R"({"gjModel":2,"huaweiOpen":3,"marketPage":4,"txtModel":5})"),
        recordCase("PictureHistoryModel",
            PictureHistoryModel {
                1702540800.5, "1702540800.5", "2023-12-14 16:00:00", "b2xk", "bmV3", "源", "result", "中文", "英语" },
            R"({"form":"中文","newImgage":"bmV3","oldImgage":"b2xk","resultText":"result",)"
            R"("sourceText":"源","time":"2023-12-14 16:00:00","timeStr":1702540800.5,)"
            R"("title":"1702540800.5","to":"英语"})"),
        recordCase("DocumentTranslationModel",
            DocumentTranslationModel { 1702540800.75, "a.docx", "2023-12-14 16:00:00", "a.docx", 4, "中文", "英语", "1",
                "job-1", "https://d/a.docx" },
            R"({"fileName":"a.docx","form":"中文","index":4,"orginPath":"job-1","status":"1",)"
            R"("time":"2023-12-14 16:00:00","timeStr":1702540800.75,"title":"a.docx","to":"英语",)"
            R"("translatePath":"https://d/a.docx"})"),
    };
}
}

// Every record writes exactly its stored text (so a renamed key or a changed
// kind shows), reads that text back as the same value (files written before
// still read), and survives a round trip through the text form.
TEST(RecordCoding, EveryRecordKeepsItsStoredTextAndRoundTrips)
{
    for (const RecordCase& c : allRecords()) {
        SCOPED_TRACE(c.name);
        const QJsonValue stored = c.encodeSample();
        // Compared as std::string so that a failure prints both texts readably.
        EXPECT_EQ(compact(stored).toStdString(), c.storedText.toStdString());
        // Decodes three sources in turn: the value still in memory, the fixed expected text, and
        // the text just written. The second one shows that stored data stays readable even if
        // writing and reading were changed together.
        EXPECT_TRUE(c.decodesToSample(stored));
        EXPECT_TRUE(c.decodesToSample(parsed(c.storedText)));
        EXPECT_TRUE(c.decodesToSample(parsed(compact(stored))));
    }
}

TEST(RecordCoding, SecretNodeDecryptsItsKeyWhenRead)
{
    // The member is called encryptedKey but is stored under "key", and it is stored still
    // encrypted. Decryption happens when key() is called with the endpoints that hold the AES key
    // and IV.
    const QJsonObject stored = SecretListModel { "a", "b", 0, "n", 0, 0, 0, serviceKeyCipher() }.toJson().toObject();
    EXPECT_FALSE(stored.contains("encryptedKey"));
    ASSERT_TRUE(SecretListModel::fromJson(stored).has_value());
    EXPECT_EQ(SecretListModel::fromJson(stored)->key(Endpoints::fromBuild()), "svc-key");
}

// A list of nested records fails as a whole when one element does not decode,
// at any depth.
TEST(RecordCoding, ABadNestedRecordMakesTheWholeRecordUndecodable)
{
    // Two lines with two comments each, so that a case can spoil an element while its neighbours
    // stay good.
    const QJsonObject session
        = PXHistoryListModel { 1.5, "t", "x", "f", 0, 0, { sampleLine(), sampleLine() } }.toJson().toObject();
    struct Case {
        const char* what;
        // Changes the given object in place; the test hands it a fresh copy for each case.
        std::function<void(QJsonObject&)> spoil;
    };
    const QList<Case> cases {
        { "a line that is not an object",
            [](QJsonObject& o) {
                // toArray() and toObject() return copies, so a change must be put back at each
                // level it was taken from. Without the last assignment the session would stay
                // unspoilt and the case would fail.
                QJsonArray lines = o["models"].toArray();
                lines.append(3);
                o["models"] = lines;
            } },
        { "a line without its font",
            [](QJsonObject& o) {
                QJsonArray lines = o["models"].toArray();
                QJsonObject second = lines[1].toObject();
                second.remove("font");
                lines[1] = second;
                o["models"] = lines;
            } },
        { "a comment with a fractional index",
            [](QJsonObject& o) {
                // The deepest case: session, line, comment list, comment. The index 1 becomes 1.5,
                // and the four assignments after it carry the change back up to the session.
                QJsonArray lines = o["models"].toArray();
                QJsonObject first = lines[0].toObject();
                QJsonArray comments = first["commentList"].toArray();
                QJsonObject comment = comments[0].toObject();
                comment["index"] = 1.5;
                comments[0] = comment;
                first["commentList"] = comments;
                lines[0] = first;
                o["models"] = lines;
            } },
        { "models that are an object", [](QJsonObject& o) { o["models"] = QJsonObject {}; } },
    };
    // The unspoilt session must read first; otherwise the refusals below would prove nothing about
    // the spoilt part.
    ASSERT_TRUE(PXHistoryListModel::fromJson(session).has_value());
    for (const Case& c : cases) {
        QJsonObject spoilt = session;
        c.spoil(spoilt);
        EXPECT_FALSE(PXHistoryListModel::fromJson(spoilt).has_value()) << c.what;
    }
}

TEST(RecordCoding, IntegersOutsideTheRangeOrFractionalDoNotRead)
{
    // 9223372036854775808.0 is 2^63, one more than the largest qint64. Infinity can be tested only
    // as a value in memory, since JSON text has no way to write it.
    for (const double bad : { 1e62, -1e62, 9223372036854775808.0, 2.5, std::numeric_limits<double>::infinity() }) {
        QJsonObject stored = SystemSysSwitchModel {}.toJson().toObject();
        stored["gjModel"] = bad;
        EXPECT_FALSE(SystemSysSwitchModel::fromJson(stored).has_value()) << bad;
    }
    QJsonObject stored = SystemSysSwitchModel {}.toJson().toObject();
    // The lower end is different: -2^63 is itself a valid qint64 and exact as a double, so it must
    // read. The accepted range therefore includes -2^63 and stops short of 2^63.
    stored["gjModel"] = -9223372036854775807.0 - 1.0;
    ASSERT_TRUE(SystemSysSwitchModel::fromJson(stored).has_value());
    EXPECT_EQ(SystemSysSwitchModel::fromJson(stored)->gjModel, std::numeric_limits<qint64>::min());
}

// Replies are read through the lenient accessors under the server's keys,
// which differ from the stored keys for two user fields.
TEST(RecordCoding, RepliesUseTheServersKeysAndLenientReading)
{
    // The reply carries both the server's key and the stored key for two fields. The values must
    // come from "avatar" and "id", and the entries marked "ignored" must not show up.
    const UserBaseModel user = UserBaseModel::initFromJSON(
        Json::parse(R"({"account":"a","avatar":"https://x/y.png","avatarAddress":"ignored","id":1024,)"
                    R"("userId":"ignored","hasPassword":1,"nickName":null})"));
    // The numeric id 1024 becomes text, hasPassword 1 becomes true, and a null nickName reads as
    // empty, as do the absent fields. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(user, (UserBaseModel { "a", "", "https://x/y.png", true, "1024", "", "", "", "" }));

    const SystemSysSwitchModel switches
        = SystemSysSwitchModel::initFromJSON(Json::parse(R"({"gjModel":"2","huaweiOpen":1.9,"marketPage":true})"));
    // The text "2" reads as 2, 1.9 is cut to 1, true counts as 1 and the absent txtModel becomes
    // 0. The strict fromJson refuses a fraction such as 2.5 in the same record.
    EXPECT_EQ(switches, (SystemSysSwitchModel { 2, 1, 1, 0 }));

    const SecretListModel node = SecretListModel::initFromJSON(
        Json(QJsonObject { { "area", "eastasia" }, { "key", serviceKeyCipher() }, { "isHeight", 1 }, { "local", 1 } }));
    // The reply's cipher text is taken over as it is, so a node from a reply and one from the
    // store decrypt in the same way.
    EXPECT_EQ(node.encryptedKey, serviceKeyCipher());
    EXPECT_EQ(node.key(Endpoints::fromBuild()), "svc-key");
    EXPECT_EQ(node.area, "eastasia");
    EXPECT_EQ(node.isHeight, 1);
    EXPECT_EQ(node.local, 1);
}
