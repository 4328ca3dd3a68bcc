// Calls against a server that ends its connections in each way HTTP/1.1
// allows: kept alive, closed after saying so, closed without saying so, an
// HTTP/1.0 answer, and connections dropped before any answer. Many calls go
// at once, more than the transport has connections to one host, so that
// later calls start on connections that earlier answers used.

#include "NetworkFixture.h"
#include "support/ScriptedHttpPeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

using Ending = ScriptedHttpPeer::Ending;

constexpr int kCalls = 12;

QString bodyText(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object().value("text").toString();
}

// Answers each call with its own text, so a reply can be matched to its
// call; with dropFirst, the first request of each text has its connection
// closed before any answer.
ScriptedHttpPeer::Responder echo(bool dropFirst)
{
    auto seen = std::make_shared<QSet<QString>>();
    return [seen, dropFirst](const RecordedRequest& request) -> std::optional<ScriptedReply> {
        const QString text = bodyText(request);
        const bool first = !seen->contains(text);
        seen->insert(text);
        if (dropFirst && first)
            return ScriptedReply::dropped();
        return ScriptedReply::json(QJsonObject { { "translated_text", text + "-done" } });
    };
}

class ConnectionEndings : public NetworkFixture {
protected:
    // Sends kCalls calls at once, repeatable or not, and waits for every
    // completion; what each completion received, by call.
    QList<CallResult> sendAll(bool repeatable)
    {
        QList<CallResult> results(kCalls);
        for (int i = 0; i < kCalls; ++i) {
            const QJsonObject parameters { { "text", QStringLiteral("line %1").arg(i) } };
            if (repeatable)
                network->requestRepeatable("/translation_en_zh", "POST", parameters, recorder(results[i]));
            else
                network->request("/translation_en_zh", "POST", parameters, recorder(results[i]));
        }
        EXPECT_TRUE(TestEnv::waitFor(
            [&] {
                return std::all_of(results.cbegin(), results.cend(), [](const CallResult& r) { return r.calls > 0; });
            },
            30000));
        return results;
    }

    // How many times the peer received each call's text.
    QList<int> receivedCounts() const
    {
        QList<int> counts(kCalls, 0);
        for (const RecordedRequest& request : peer.requests())
            for (int i = 0; i < kCalls; ++i)
                if (bodyText(request) == QStringLiteral("line %1").arg(i))
                    ++counts[i];
        return counts;
    }
};

}

TEST_F(ConnectionEndings, EveryRepeatableCallIsAnsweredHoweverTheServerEndsItsConnections)
{
    const struct {
        const char* name;
        Ending ending;
        bool dropFirst;
    } cases[] = {
        { "kept alive", Ending::keepAlive, false },
        { "closed, said", Ending::closeSaid, false },
        { "closed, unsaid", Ending::closeUnsaid, false },
        { "HTTP/1.0", Ending::http10, false },
        { "each dropped once before the answer, kept alive", Ending::keepAlive, true },
        { "each dropped once before the answer, closed unsaid", Ending::closeUnsaid, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.clear();
        events.clear();
        peer.setEnding(c.ending);
        peer.setResponder(echo(c.dropFirst));
        const QList<CallResult> results = sendAll(true);
        for (int i = 0; i < kCalls; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(results[i].calls, 1);
            EXPECT_EQ(results[i].json["translated_text"].string(), QStringLiteral("line %1-done").arg(i));
        }
        for (const int count : receivedCounts())
            EXPECT_GE(count, c.dropFirst ? 2 : 1);
        EXPECT_TRUE(notices().isEmpty()) << notices().join(", ").toStdString();
    }
}

// A server that drops every connection before answering: a repeatable
// call is tried a bounded number of times, then fails once, with one notice.
TEST_F(ConnectionEndings, ARepeatableCallThatNeverGetsAnAnswerFailsAfterItsRepeats)
{
    peer.setResponder([](const RecordedRequest&) { return std::optional(ScriptedReply::dropped()); });
    CallResult result;
    network->requestRepeatable("/translation_en_zh", "POST", QJsonObject { { "text", "x" } }, recorder(result));
    ASSERT_TRUE(TestEnv::waitFor([&] { return result.calls > 0; }, 30000));
    EXPECT_EQ(result.status, FResponseStatus::failure);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !notices().isEmpty(); }, 30000));
    TestEnv::spin(300);
    EXPECT_EQ(result.calls, 1);
    // The transport may resend once on its own besides the client's repeats.
    EXPECT_GE(peer.count("/translation_en_zh"), 1 + FNetworkTool::kRepeats);
    EXPECT_LE(peer.count("/translation_en_zh"), 2 * (1 + FNetworkTool::kRepeats));
    EXPECT_EQ(notices(), QStringList { "notice:网络连接失败" });
}

// Calls that may change something on the server go once each, and every one
// of them is answered, also when the server closes each connection after its
// answer without saying so.
TEST_F(ConnectionEndings, CallsSentOnceAreEachSentOnceAndAnsweredHoweverTheServerEndsItsConnections)
{
    for (const Ending ending : { Ending::closeUnsaid, Ending::keepAlive, Ending::closeSaid, Ending::http10 }) {
        SCOPED_TRACE(int(ending));
        peer.clear();
        events.clear();
        peer.setEnding(ending);
        peer.setResponder(echo(false));
        const QList<CallResult> results = sendAll(false);
        for (int i = 0; i < kCalls; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(results[i].json["translated_text"].string(), QStringLiteral("line %1-done").arg(i));
        }
        EXPECT_EQ(receivedCounts(), QList<int>(kCalls, 1));
    }
}
