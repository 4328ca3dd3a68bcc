/*
 * Pins the JSON that the speech messages are written as and read from. Instructions are compared
 * as whole compact strings, so a changed key or an extra member fails at once. Replies are parsed
 * from literal JSON into the models and checked member by member. They hold well-formed, mistyped,
 * out-of-range and missing members; one that cannot be read must come back empty or at its default
 * without spoiling those beside it.
 */
#include "speech/share/standalone/PXInstructionRequestModel.h"
#include "speech/share/standalone/PXResultCallBackModel.h"
#include "speech/share/standalone/PXYDTranslateSuperSocketItem.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
QJsonObject parse(const char* text)
{
    // Text that is not valid JSON gives an empty object, so a slip in a literal shows up as
    // missing members and not as a parse error.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

std::string compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so the text does not depend on the order in which
    // toJson() inserts them.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
}

// The instruction's exact text: a renamed key would go unnoticed by the peer
// until it stops answering.
TEST(SpeechMessageCoding, InstructionTextIsFixed)
{
    PXHeaderRequestModel header;
    header.appkey = "k";
    header.message_id = "m";
    header.task_id = "t";
    header.name = "StopTranscription";
    EXPECT_EQ(compact(PXInstructionRequestModel { header, std::nullopt }.toJson()),
        R"({"header":{"appkey":"k","message_id":"m","name":"StopTranscription","namespace":"SpeechTranscriber",)"
        R"("task_id":"t"}})");
    // The payload's values are given by position, the text is sorted by key: the false in the
    // middle belongs to enable_punctuation_prediction, which is printed last.
    EXPECT_EQ(compact(PXInstructionRequestModel { std::nullopt, PXPayloadRequestModel { true, false, true } }.toJson()),
        R"({"payload":{"enable_intermediate_result":true,"enable_inverse_text_normalization":true,)"
        R"("enable_punctuation_prediction":false}})");
    EXPECT_EQ(compact(PXInstructionRequestModel {}.toJson()), "{}");

    // The namespace was not set above; it comes from the model's default and has to survive the
    // round trip like the rest.
    const std::optional<PXHeaderRequestModel> back = PXHeaderRequestModel::fromJson(header.toJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->appkey, "k");
    EXPECT_EQ(back->message_id, "m");
    EXPECT_EQ(back->task_id, "t");
    EXPECT_EQ(back->namespace_, "SpeechTranscriber");
    EXPECT_EQ(back->name, "StopTranscription");
    EXPECT_FALSE(PXHeaderRequestModel::fromJson(QJsonValue("header")).has_value());
}

TEST(SpeechMessageCoding, TranscriptionMessageTakesWhatHasItsKindAndLeavesTheRestEmpty)
{
    const PXResultCallBackModel full = PXResultCallBackModel::fromJson(
        parse(R"({"header":{"name":"SentenceEnd","task_id":"t1"},"payload":{"session_id":"s","index":2,"time":3.9,)"
              R"("begin_time":1,"result":"你好","confidence":0.5,"status":0,"words":{"text":"w","startTime":4,)"
              R"("endTime":5},"stash_result":{"sentenceId":6,"beginTime":7,"text":"st","currentTime":8}}})"));
    ASSERT_TRUE(full.header && full.payload);
    EXPECT_EQ(full.header->name, "SentenceEnd");
    EXPECT_EQ(full.header->task_id, "t1");
    EXPECT_EQ(full.header->message_id.size(), 32); // a fresh id where the message has none
    const PXPayloadCallBackModel& p = *full.payload;
    EXPECT_EQ(p.session_id, "s");
    EXPECT_EQ(p.index, 2);
    EXPECT_EQ(p.time, 3); // fractions are cut off
    EXPECT_EQ(p.begin_time, 1);
    EXPECT_EQ(p.result, "你好");
    EXPECT_EQ(p.confidence, 0.5);
    EXPECT_EQ(p.status, 0);
    ASSERT_TRUE(p.words && p.stash_result);
    EXPECT_EQ(p.words->text, "w");
    EXPECT_EQ(p.words->startTime, 4);
    EXPECT_EQ(p.words->endTime, 5);
    EXPECT_EQ(p.stash_result->sentenceId, 6);
    EXPECT_EQ(p.stash_result->beginTime, 7);
    EXPECT_EQ(p.stash_result->text, "st");
    EXPECT_EQ(p.stash_result->currentTime, 8);

    // Nearly every member here has the wrong kind: a number for session_id, a string for index, an
    // array for words. The two times are numbers, but 1e300 and -1e19 lie outside the signed
    // 64-bit range of about 9.2e18 either way.
    const PXResultCallBackModel odd = PXResultCallBackModel::fromJson(
        parse(R"({"header":"x","payload":{"session_id":1,"index":"2","time":1e300,"begin_time":-1e19,)"
              R"("result":null,"confidence":"high","words":[1],"status":true,"stash_result":{"sentenceId":"6"}}})"));
    EXPECT_FALSE(odd.header.has_value());
    ASSERT_TRUE(odd.payload.has_value());
    EXPECT_FALSE(odd.payload->session_id || odd.payload->index || odd.payload->result || odd.payload->confidence
        || odd.payload->words || odd.payload->status);
    // Numbers beyond the 64-bit range are not read as integers at all.
    EXPECT_FALSE(odd.payload->time.has_value());
    EXPECT_FALSE(odd.payload->begin_time.has_value());
    ASSERT_TRUE(odd.payload->stash_result.has_value());
    // The string "6" is not converted to a number, yet the object around it is kept.
    EXPECT_FALSE(odd.payload->stash_result->sentenceId.has_value());

    const PXResultCallBackModel empty = PXResultCallBackModel::fromJson(QJsonObject {});
    EXPECT_FALSE(empty.header || empty.payload);
}

TEST(SpeechMessageCoding, TranslationMessageKeepsDefaultsForMissingOrMistypedMembers)
{
    // The number 7 does not replace the text default "0" of errorCode, 1e40 is too large for
    // segId, and 1.5 is cut to 1. An array is no text for tranContent, 1 is no boolean for
    // partial, and "yes" leaves isLast false.
    const PXYDTranslateSuperSocketItem item = PXYDTranslateSuperSocketItem::fromJson(
        parse(R"({"action":"recognition","errorCode":7,"result":{"segId":1e40,"bg":1.5,"ed":"2","context":"c",)"
              R"("tranContent":["t"],"partial":1,"size":20,"isLast":"yes"}})"));
    EXPECT_EQ(item.action, "recognition");
    EXPECT_EQ(item.errorCode, "0");
    ASSERT_TRUE(item.result.has_value());
    EXPECT_FALSE(item.result->segId.has_value());
    EXPECT_EQ(item.result->bg, 1);
    EXPECT_FALSE(item.result->ed.has_value());
    EXPECT_EQ(item.result->context, "c");
    EXPECT_TRUE(item.result->tranContent.isEmpty());
    EXPECT_FALSE(item.result->partial.has_value());
    EXPECT_EQ(item.result->size, 20.0);
    EXPECT_FALSE(item.result->isLast);
    EXPECT_EQ(item.result->color, QColor(Qt::white));
}
