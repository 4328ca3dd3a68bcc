/*
 * Checks two speech socket clients, PXYDSocket and PXAliSocket, against a fake WebSocket peer.
 * Callbacks are set on a client before it is opened; the peer then sends raw JSON text, and the
 * tests compare what reaches the callbacks or the captured log. For PXAliSocket they also look at
 * the other direction: the instructions it builds, and the start it sends by itself once
 * connected.
 */
#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "speech/share/standalone/PXAliSocket.h"
#include "speech/share/standalone/PXInstructionRequestModel.h"
#include "speech/share/standalone/PXYDSocket.h"
#include "support/FakeWebSocketPeer.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Text that is not JSON gives an empty object, in which lookups find nothing.
QJsonObject parse(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}
}

TEST(PXYDSocket, OnlyRecognitionMessagesReachTheCallback)
{
    FakeWebSocketPeer ws;
    ASSERT_TRUE(ws.start());
    PXYDSocket client;
    QList<PXYDTranslateSuperSocketItem> items;
    QList<bool> states;
    client.translateSubject = [&](const PXYDTranslateSuperSocketItem& item) { items << item; };
    client.socketisConnectedRelay = [&](bool up) { states << up; };
    client.open(QNetworkRequest(QUrl(ws.origin() + "/yd")));
    ASSERT_TRUE(ws.waitForConnections(1));
    ASSERT_TRUE(TestEnv::waitFor([&] { return states == QList<bool> { true }; }));

    // The first two are dropped: one is not JSON and the other has a different action. The third
    // has the right action but no result, and is still delivered, with its result unset and the
    // error code "0".
    ws.sendText(0, "not json");
    ws.sendText(0, R"({"action":"translation","result":{"context":"x"}})");
    ws.sendText(0, R"({"action":"recognition"})");
    ws.sendText(0,
        R"({"action":"recognition","errorCode":"7","result":{"segId":3,"context":"你好","tranContent":"hello",)"
        R"("partial":true,"size":"big","isLast":true,"bg":1,"ed":2}})");
    ASSERT_TRUE(TestEnv::waitFor([&] { return items.size() == 2; }));
    // Leaves time for an extra item to turn up, since the wait above ends as soon as there are
    // two.
    TestEnv::spin(50);
    ASSERT_EQ(items.size(), 2);
    EXPECT_FALSE(items[0].result.has_value());
    EXPECT_EQ(items[0].errorCode, QStringLiteral("0"));
    const PXTranslateResultItem r = *items[1].result;
    EXPECT_EQ(items[1].errorCode, QStringLiteral("7"));
    EXPECT_EQ(r.segId, 3);
    EXPECT_EQ(r.context, QStringLiteral("你好"));
    EXPECT_EQ(r.tranContent, QStringLiteral("hello"));
    EXPECT_EQ(r.partial, true);
    EXPECT_EQ(r.size, 16.0); // mistyped: the default stays
    EXPECT_TRUE(r.isLast);
    EXPECT_EQ(r.color, QColor(Qt::white));

    ws.abort(0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return states.size() == 2; }));
    EXPECT_EQ(states.last(), false);
}

TEST(PXAliSocket, InstructionsCarryFreshIdsAndOnlyTheStartHasAPayload)
{
    PXRecorderManager recorders;
    PXAliSocket client(recorders);
    EXPECT_TRUE(client.instructionText(PXSocketCallBackStyle::StartTranscription).isEmpty()); // no source
    // The third field, "en-US", is what turns up as the header's appkey below. Until a source is
    // set, the start instruction comes out empty.
    client.from = LanguageListModel { "", "英语", "en-US", "en" };
    const QJsonObject start = parse(client.instructionText(PXSocketCallBackStyle::StartTranscription).toUtf8());
    const QJsonObject stop = parse(client.instructionText(PXSocketCallBackStyle::StopTranscription).toUtf8());
    // SentenceEnd is something the service reports, not an instruction to send, so there is no
    // text for it.
    EXPECT_TRUE(client.instructionText(PXSocketCallBackStyle::SentenceEnd).isEmpty());

    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    const QJsonObject h1 = start.value("header").toObject();
    const QJsonObject h2 = stop.value("header").toObject();
    EXPECT_EQ(h1.value("appkey"), QStringLiteral("en-US"));
    EXPECT_EQ(h1.value("namespace"), QStringLiteral("SpeechTranscriber"));
    EXPECT_EQ(h1.value("name"), QStringLiteral("StartTranscription"));
    EXPECT_EQ(h2.value("name"), QStringLiteral("StopTranscription"));
    for (const auto& h : { h1, h2 }) {
        EXPECT_TRUE(hex.match(h.value("message_id").toString()).hasMatch());
        EXPECT_TRUE(hex.match(h.value("task_id").toString()).hasMatch());
    }
    EXPECT_NE(h1.value("task_id"), h2.value("task_id"));
    // Compared as a whole object, so an added or missing setting fails too.
    EXPECT_EQ(start.value("payload").toObject(),
        (QJsonObject { { "enable_intermediate_result", true }, { "enable_punctuation_prediction", true },
            { "enable_inverse_text_normalization", true } }));
    EXPECT_FALSE(stop.contains("payload"));

    // A header made with the build setting's key carries it.
    Endpoints endpoints;
    endpoints.transcriptionAppKey = QStringLiteral("appKeyFromBuild1");
    EXPECT_EQ(PXHeaderRequestModel(endpoints.transcriptionAppKey).appkey, QStringLiteral("appKeyFromBuild1"));
}

TEST(PXAliSocket, ConnectingSendsTheStartAndMessagesDriveTheCallbacks)
{
    FakeWebSocketPeer ws;
    ASSERT_TRUE(ws.start());
    QStringList logs;
    Log::setCapture([&](const QString& line) { logs << line; });
    PXRecorderManager recorders;
    PXAliSocket client(recorders);
    client.from = LanguageListModel { "", "英语", "en-US", "en" };
    QStringList seen;
    client.socketisConnectedRelay = [&](bool up) { seen << (up ? "up" : "down"); };
    client.translateResultSubject
        = [&](const QString& text, int kind) { seen << QString("%1:%2").arg(kind).arg(text); };
    client.startRecorder = [&] { seen << "recorder"; };
    client.open(QNetworkRequest(QUrl(ws.origin() + "/ali")));
    ASSERT_TRUE(ws.waitForFrames(0, 1));
    EXPECT_EQ(parse(ws.connections()[0].frames[0].data).value("header").toObject().value("name"),
        QStringLiteral("StartTranscription"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return logs.contains("发送StartTranscription指令成功"); }));

    // Three of these reach the callbacks: the started message starts the recorder, the changed
    // result comes as kind 0 and the ended sentence as kind 1. The SentenceEnd without a result
    // and the message without a header give nothing.
    ws.sendText(0, R"({"header":{"name":"TranscriptionStarted"}})");
    ws.sendText(0, R"({"header":{"name":"TranscriptionResultChanged"},"payload":{"result":"hel"}})");
    ws.sendText(0, R"({"header":{"name":"SentenceEnd"},"payload":{"index":1}})");
    ws.sendText(0, R"({"header":{"name":"SentenceEnd"},"payload":{"result":"Hello."}})");
    ws.sendText(0, R"({"payload":{"result":"no header"}})");
    ws.sendText(0, R"({"header":{"name":"TranscriptionCompleted"}})");
    // The completed message was sent last, so once it has been logged the earlier ones have been
    // dealt with and seen can be compared as a whole.
    ASSERT_TRUE(TestEnv::waitFor([&] { return logs.filter("表示已经停止了语音转写--").size() == 1; }));
    EXPECT_EQ(seen, (QStringList { "up", "recorder", "0:hel", "1:Hello." }));

    client.sendInstruction(PXSocketCallBackStyle::StopTranscription);
    ASSERT_TRUE(ws.waitForFrames(0, 2));
    EXPECT_FALSE(parse(ws.connections()[0].frames[1].data).contains("payload"));
    // The capture writes to the local logs, so it is taken off before that list goes out of scope.
    Log::setCapture(nullptr);
}
