/*
 * Drives OrvTool and SubtitleTool against a local WebSocket server, and OperatorTranslation
 * against the scripted HTTP peer. The fixture points the endpoints at both servers and turns
 * OrvTool's callbacks into the strings "up", "down" and "text:...", so tests can check their order
 * and number. Socket tests wait first for the server to see the connection and then for "up",
 * because the two sides learn of it at different moments. Results arrive through the event loop
 * and are polled; a short spin gives unwanted events time to show up before their absence is
 * checked.
 */
#include "network/NetworkFixture.h"
#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "records/SecretNodeList.h"
#include "speech/operator/OperatorTranslation.h"
#include "speech/operator/OrvTool.h"
#include "speech/share/SubtitleTool.h"
#include "support/FakeWebSocketPeer.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QWebSocket>

namespace {
// Sets only the two fields that the choice of host is tested on.
SecretListModel node(int target, int local)
{
    SecretListModel n;
    n.target = target;
    n.local = local;
    return n;
}

// Members are initialised in the order of declaration, so endpoints, defaults and network must
// stay above the tools built from them. The tools exist before SetUp fills in the URLs, and the
// tests rely on them seeing those later values.
class OperatorSocketsTest : public NetworkFixture {
protected:
    // The base class is set up first and the socket server is started before its origin is read,
    // since the URLs are built from running servers.
    void SetUp() override
    {
        NetworkFixture::SetUp();
        // The sockets' settings start as the reset left the file.
        defaults.reload();
        ASSERT_TRUE(ws.start());
        endpoints.recognizerURL = ws.origin() + "/asr";
        endpoints.recognizerAltURL = ws.origin() + "/asr-alt";
        endpoints.shareURL = ws.origin() + "/share";
        endpoints.translateURL = peer.origin();
        endpoints.translateAltURL = peer.origin() + "/alt";
        Log::setCapture([this](const QString& line) { logs << line; });
        orv.socketisConnectedRelay = [this](bool up) { events << (up ? "up" : "down"); };
        orv.translateSubject = [this](const QString& text) { events << "text:" + text; };
    }
    // The socket closes while the event and log lists still exist. The log capture holds this
    // fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override
    {
        orv.closeSocket();
        Log::setCapture(nullptr);
        NetworkFixture::TearDown();
    }

    FakeWebSocketPeer ws;
    Endpoints endpoints;
    Defaults& defaults = accountDefaults();
    FNetworkTool& network = accountClient();
    OrvTool orv { endpoints, defaults };
    OperatorTranslation translation { endpoints, defaults, network };
    QStringList events;
    QStringList logs;
};
}

TEST_F(OperatorSocketsTest, OrvHostFollowsTheFirstOperatorNode)
{
    struct Case {
        QList<SecretListModel> nodes;
        QString path;
    };
    // The first node with target 1 decides, and its local value 1 selects the alternative address.
    // In the fourth case node(0, 0) is skipped and node(1, 1) gives "/asr-alt"; in the fifth
    // node(1, 0) comes first, so the later node(1, 1) has no say. With no node of target 1 the
    // main address is used, even if local is 1.
    const QList<Case> cases { { {}, "/asr" }, { { node(0, 1) }, "/asr" }, { { node(1, 0) }, "/asr" },
        { { node(0, 0), node(1, 1), node(1, 0) }, "/asr-alt" }, { { node(1, 0), node(1, 1) }, "/asr" } };
    for (const Case& c : cases) {
        // Both tools live through all the cases, so each host() call has to reflect the list
        // stored last.
        SecretNodeList::store(defaults, c.nodes);
        EXPECT_EQ(orv.host(), ws.origin() + c.path);
        EXPECT_EQ(translation.host(), peer.origin() + (c.path == "/asr" ? "" : "/alt"));
    }
}

TEST_F(OperatorSocketsTest, OrvQueryIsPercentEncodedAndTheKeyNeverLogged)
{
    EXPECT_EQ(OrvTool::url("wss://h/x", "abc123", "en").toString(QUrl::FullyEncoded),
        QStringLiteral("wss://h/x?key=abc123&type=en"));
    // Unencoded, "&" would end the key and start another parameter, "#" would start a fragment and
    // "+" could be read as a space. The raw target is compared because a parsed query would hide
    // how it was written.
    orv.connect(QStringLiteral("k&y=1 +#secret"), QStringLiteral("zh-Hans"));
    ASSERT_TRUE(ws.waitForConnections(1));
    const auto& c = ws.connections()[0];
    EXPECT_EQ(c.path, QStringLiteral("/asr"));
    EXPECT_EQ(c.rawTarget, QByteArray("/asr?key=k%26y%3D1%20%2B%23secret&type=zh-Hans"));
    EXPECT_TRUE(c.query.hasQueryItem("type"));
    EXPECT_FALSE(c.headers.contains("sec-websocket-protocol"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("up"); }));
    // "secret" is the tail of the key and has no character that needs encoding, so this search
    // finds the key in both its raw and its encoded form.
    for (const QString& line : logs)
        EXPECT_FALSE(line.contains("secret")) << line.toStdString();
    EXPECT_TRUE(logs.contains("长连接已经建立"));
}

TEST_F(OperatorSocketsTest, OrvSendsBinaryFramesAndClosesWith1000)
{
    orv.connect("key-1", "en");
    ASSERT_TRUE(ws.waitForConnections(1));
    ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("up"); }));
    // A second connect while a socket is set changes nothing.
    orv.connect("key-2", "fr");
    // Each frame is 640 bytes of its own letter, so merged, split or swapped frames would show.
    // For i = 1 the slice covers bytes 640 to 1279, all "b".
    QByteArray frames;
    for (int i = 0; i < 3; ++i) {
        const QByteArray frame(640, char('a' + i));
        orv.writeFrame(frame);
        frames += frame;
    }
    ASSERT_TRUE(ws.waitForFrames(0, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ws.connections()[0].frames[i].binary);
        EXPECT_EQ(ws.connections()[0].frames[i].data, frames.mid(i * 640, 640));
    }
    ws.sendText(0, R"({"text":"hello","type":1})");
    // Two events are "up" and then the text, which is handed on as received, without parsing.
    ASSERT_TRUE(TestEnv::waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events.last(), QStringLiteral(R"(text:{"text":"hello","type":1})"));
    EXPECT_TRUE(logs.contains(R"(长连接返回信息-{"text":"hello","type":1})"));

    // The tool lets go of its socket at once, while the closing handshake with the peer finishes
    // later; hence the separate wait. Code 1000 is a normal closure.
    orv.closeSocket();
    EXPECT_FALSE(orv.socket());
    ASSERT_TRUE(ws.waitForClose(0));
    EXPECT_EQ(ws.connections()[0].closeCode, 1000);
    TestEnv::spin(100);
    // A single handshake shows both that the connect with "key-2" opened nothing and that closing
    // did not trigger a reconnect.
    EXPECT_EQ(ws.handshakes(), 1);
    EXPECT_FALSE(events.contains("down")); // our own close is not a loss
    orv.writeFrame(QByteArray(640, 'z')); // no socket: dropped

    // After clearing, connect opens a new connection.
    orv.connect("key-3", "fr");
    ASSERT_TRUE(ws.waitForConnections(2));
    EXPECT_EQ(ws.connections()[1].query.queryItemValue("key"), QStringLiteral("key-3"));
}

TEST_F(OperatorSocketsTest, LostConnectionIsReportedOnceAndNotReopened)
{
    // Covers both ways of losing a peer: a proper close with a code and reason, and an abort
    // without a closing handshake.
    for (const bool abort : { false, true }) {
        SCOPED_TRACE(abort);
        events.clear();
        logs.clear();
        // The server keeps earlier connections in its list, so the new one gets the current size
        // as its index: 0 in the first round, 1 in the second.
        const int index = int(ws.connections().size());
        orv.connect("key", "en");
        ASSERT_TRUE(ws.waitForConnections(index + 1));
        ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("up"); }));
        if (abort)
            ws.abort(index);
        else
            ws.close(index, 1001, "bye");
        ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("down"); }));
        TestEnv::spin(200);
        EXPECT_EQ(events.count("down"), 1);
        EXPECT_TRUE(orv.socket()); // the caller clears it
        if (!abort) {
            EXPECT_TRUE(logs.contains("websocket is disconnected: bye with code: 1001"));
            EXPECT_LT(logs.indexOf("长连接断开"), logs.indexOf("websocket is disconnected: bye with code: 1001"));
        }
        // A connect is ignored while a socket is set, even a lost one, so the next round needs
        // this call.
        orv.closeSocket();
    }
}

// A peer that sends more than the recognisers and the share relay ever need
// (one frame or one message over 1 MiB) gets a close with 1009 at once, and
// the owner hears of a lost connection; anything within the limit arrives.
TEST_F(OperatorSocketsTest, OversizedFramesAndMessagesCloseWith1009)
{
    constexpr int kMiB = 1024 * 1024;
    // The peer's frame size picks the limit under test. With 4 MiB frames, a 2 MiB payload travels
    // as one oversized frame. With 256 KiB frames, 3 MiB becomes 12 frames that are each within
    // the limit, so only the total is too large. The kept case is 921600 bytes, below the 1048576
    // allowed.
    struct Case {
        const char* name;
        bool share;
        bool binary;
        int bytes;
        int peerFrameBytes; // the peer's outgoing frame size
        bool kept;
    } cases[] = {
        { "recogniser: one 2 MiB binary frame", false, true, 2 * kMiB, 4 * kMiB, false },
        { "recogniser: a 3 MiB text in small frames", false, false, 3 * kMiB, 256 * 1024, false },
        { "recogniser: 900 KiB text", false, false, 900 * 1024, 4 * kMiB, true },
        { "share: one 2 MiB text frame", true, false, 2 * kMiB, 4 * kMiB, false },
        { "share: a 1.5 MiB binary message in small frames", true, true, 3 * kMiB / 2, 256 * 1024, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Made anew for each case, so no state of the share tool carries over; in the recogniser
        // cases it never connects.
        SubtitleTool share(endpoints);
        share.socketisConnectedRelay = [&](bool up) { events << (up ? "up" : "down"); };
        const int index = int(ws.connections().size());
        if (c.share)
            share.connect();
        else
            orv.connect("key", "en");
        ASSERT_TRUE(ws.waitForConnections(index + 1));
        ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("up"); }));
        // Has to be set before the send, as it decides how the payload is split.
        ws.connections()[index].socket->setOutgoingFrameSize(c.peerFrameBytes);
        const QByteArray payload(c.bytes, 'x');
        if (c.binary)
            ws.sendBinary(index, payload);
        else
            ws.sendText(index, QString::fromLatin1(payload));
        if (c.kept) {
            ASSERT_TRUE(TestEnv::waitFor([&] { return events.size() == 2; }));
            // The prefix "text:" adds 5 characters to the payload, 921605 in all, so nothing was
            // cut off.
            EXPECT_EQ(events.last().size(), 5 + c.bytes);
            EXPECT_FALSE(ws.connections()[index].closed);
        } else {
            ASSERT_TRUE(ws.waitForClose(index));
            EXPECT_EQ(ws.connections()[index].closeCode, 1009);
            ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("down"); }));
            EXPECT_EQ(events.count("down"), 1);
            // No part of an oversized message may reach the owner, not even the frames that were
            // within the limit.
            EXPECT_EQ(events.filter("text:").size(), 0);
        }
        orv.closeSocket();
    }
}

TEST_F(OperatorSocketsTest, UnansweredHandshakeIsCancelledAfterFiveSeconds)
{
    // The server leaves the handshake unanswered. The long wait is only a hang guard; "down" must
    // be the sole event, with no "up" before it.
    ws.setSilent(true);
    orv.connect("key", "en");
    ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("down"); }, 30000));
    EXPECT_EQ(events, QStringList { "down" });
}

TEST_F(OperatorSocketsTest, ShareSendsOneCompactMessageAndReconnectsAfterALoss)
{
    SubtitleTool share(endpoints);
    QStringList shareEvents;
    share.socketisConnectedRelay = [&](bool up) { shareEvents << (up ? "up" : "down"); };
    share.shareSubtitle("u1", "dropped", "", false); // no socket yet: nothing
    share.connect();
    ASSERT_TRUE(ws.waitForConnections(1));
    EXPECT_EQ(ws.connections()[0].path, QStringLiteral("/share"));
    ASSERT_TRUE(TestEnv::waitFor([&] { return shareEvents.contains("up"); }));
    // Of these three calls the one with a null user id is dropped, so two frames are expected. The
    // spin leaves time for a third to appear.
    share.shareSubtitle("u1", "Hello.", "你好。", true);
    share.shareSubtitle(QString(), "no user", "", true);
    share.shareSubtitle("u1", "Wor", "", false);
    ASSERT_TRUE(ws.waitForFrames(0, 2));
    TestEnv::spin(100);
    ASSERT_EQ(ws.connections()[0].frames.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(ws.connections()[0].frames[0].data).object();
    EXPECT_EQ(first,
        (QJsonObject { { "shareId", "u1" }, { "isSentence", true }, { "originalText", "Hello." },
            { "translatedText", "你好。" }, { "sendTo", "u1" } }));
    // Neither text contains a space, so one could come only from indented or padded JSON.
    EXPECT_FALSE(ws.connections()[0].frames[0].data.contains(' '));
    EXPECT_EQ(QJsonDocument::fromJson(ws.connections()[0].frames[1].data).object().value("isSentence"), false);
    // Only the two messages really sent are logged as written; the call before connecting and the
    // one without a user leave no such line.
    EXPECT_TRUE(logs.filter("弹幕写入数据").size() == 2);

    ws.abort(0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return shareEvents.contains("down"); }));
    // Unlike OrvTool, the share tool clears its socket on a loss, so connect works again without a
    // closeSocket call.
    EXPECT_FALSE(share.socket());
    share.connect();
    ASSERT_TRUE(ws.waitForConnections(2));
    // The list still holds the first "up", so the reconnect is recognised by the second.
    ASSERT_TRUE(TestEnv::waitFor([&] { return shareEvents.count("up") == 2; }));
    share.shareSubtitle("u1", "Again.", "", true);
    ASSERT_TRUE(ws.waitForFrames(1, 1));
}

TEST_F(OperatorSocketsTest, TranslationAddressMapsCodesAndCleansTheText)
{
    struct Case {
        QString from, to, path;
    };
    // "zh-Hans" and "zh-CN" both become "zh" in the path, while "zh-TW" is kept whole.
    const QList<Case> cases { { "en", "zh-Hans", "/translation_en_zh" }, { "zh-CN", "en", "/translation_zh_en" },
        { "zh-TW", "ja", "/translation_zh-TW_ja" } };
    for (const Case& c : cases)
        EXPECT_EQ(translation.address(c.from, c.to), peer.origin() + c.path);

    // Only white space that follows punctuation is removed: the gap after "Hello," goes, but the
    // spaces between words and the one before "?" stay.
    const QString p = QString::fromLatin1(OperatorTranslation::cleaningPattern);
    EXPECT_EQ(OperatorTranslation::stripPunctuationSpaces(p, "Hello,  world. How are you ?  Fine"),
        QStringLiteral("Hello,world.How are you ?Fine"));
    EXPECT_EQ(OperatorTranslation::stripPunctuationSpaces(p, "你好， 世界。 再见"), QStringLiteral("你好，世界。再见"));
    EXPECT_EQ(
        OperatorTranslation::stripPunctuationSpaces(p, "no punctuation here"), QStringLiteral("no punctuation here"));
    // An unclosed bracket is not a valid pattern. The result is then empty rather than the
    // unchanged text, and the failure is logged.
    EXPECT_EQ(OperatorTranslation::stripPunctuationSpaces("[", "text"), QString());
    EXPECT_TRUE(logs.contains("Error when create regex!"));
}

TEST_F(OperatorSocketsTest, TranslationPostsTheCleanedTextAndHandsBackTheReply)
{
    peer.script("/translation_en_zh",
        ScriptedReply::json(QJsonObject { { "text", "Hi, there" }, { "translated_text", "你好" } }));
    QList<QPair<Json, bool>> replies;
    translation.translateSentence("Hi,  there", "en", "zh-Hans", true, [&](const Json& json, bool isFinal) {
        replies.append({ json, isFinal });
    });
    ASSERT_TRUE(TestEnv::waitFor([&] { return replies.size() == 1; }));
    const RecordedRequest r = peer.requestsTo("/translation_en_zh")[0];
    EXPECT_EQ(r.method, QByteArray("POST"));
    // The body carries the cleaned text: "Hi,  there" goes out as "Hi,there".
    EXPECT_EQ(QJsonDocument::fromJson(r.body).object(), (QJsonObject { { "text", "Hi,there" } }));
    EXPECT_TRUE(replies[0].second);
    EXPECT_TRUE(OperatorTranslation::isUsableReply(replies[0].first));
    EXPECT_EQ(replies[0].first["translated_text"].string(), QStringLiteral("你好"));

    // Replies that may not change a row.
    EXPECT_FALSE(OperatorTranslation::isUsableReply(Json()));
    EXPECT_FALSE(OperatorTranslation::isUsableReply(Json(QJsonObject { { "error", "busy" } })));
    EXPECT_FALSE(OperatorTranslation::isUsableReply(Json(QJsonObject { { "text", 3 } })));
    // A text sent is never empty: an empty translation is a failed one.
    EXPECT_FALSE(OperatorTranslation::isUsableReply(Json(QJsonObject { { "text", "Hi" }, { "translated_text", "" } })));
    EXPECT_FALSE(OperatorTranslation::isUsableReply(Json(QJsonObject { { "translated_text", "  " } })));
    EXPECT_FALSE(OperatorTranslation::isUsableReply(Json(QJsonObject { { "text", "Hi" } })));
    // A translation that is not blank is enough; the reply need not repeat the source text.
    EXPECT_TRUE(OperatorTranslation::isUsableReply(Json(QJsonObject { { "translated_text", "嗨" } })));

    // No reply at all: the receiver gets an undefined JSON.
    peer.script("/translation_en_fr", ScriptedReply::dropped());
    // The receiver is called even when the connection drops, and still gets the isFinal value
    // passed in, so the caller knows which kind of text failed.
    translation.translateSentence("x", "en", "fr", false, [&](const Json& json, bool isFinal) {
        replies.append({ json, isFinal });
    });
    ASSERT_TRUE(TestEnv::waitFor([&] { return replies.size() == 2; }));
    EXPECT_FALSE(replies[1].first.exists());
    EXPECT_FALSE(replies[1].second);
}

// Needs no fixture, since the message is built by a static function without a socket. Line breaks
// are escaped in the JSON, so the message stays on one line and parsing restores them. The space
// in "u 7" checks that compact output leaves the values alone.
TEST(SubtitleToolMessage, CarriesTheRowWholeAsOneCompactLine)
{
    const QString text = QStringLiteral("He said \"hi\",\nthen left.");
    const QString message = SubtitleTool::message("u 7", text, QStringLiteral("他说“你好”，\n然后走了。"), false);
    EXPECT_FALSE(message.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    EXPECT_EQ(object,
        (QJsonObject { { "shareId", "u 7" }, { "isSentence", false }, { "originalText", text },
            { "translatedText", QStringLiteral("他说“你好”，\n然后走了。") }, { "sendTo", "u 7" } }));
}
