/*
 * Pins down how the network tool builds requests, judges replies and reports outcomes, by sending
 * real calls to the fixture's scripted local peer. A test typically scripts a reply for a path,
 * sends a call, and checks both what the peer recorded and what the completion received. User
 * notices and sign-outs come after the completion, so tests wait for them separately and read them
 * from the shared event list. Tests that loop over cases clear that list or the peer between rows
 * where leftovers would blur the result. Other tests cover time limits, calls that outlive their
 * user, tokens that arrive late, and oversized replies.
 */
#include "network/FNetworkTool.h"

#include "NetworkFixture.h"
#include "platform/core/AppInfo.h"
#include "platform/core/Defaults.h"
#include "platform/core/Queue.h"
#include "platform/core/SecretStore.h"
#include "records/UserBaseModel.h"
#include "records/UserSession.h"
#include "support/LateSecretBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTimer>

namespace {
// The number in the result lets a test see that the reply's content, and not just its status,
// reaches the completion.
const QJsonObject kOk { { "isSucceed", true }, { "message", "ignored on success" },
    { "result", QJsonObject { { "id", 7 } } } };

// Takes the flag as a QJsonValue so that tests can send it as a boolean, text or number, which the
// tool judges differently.
QJsonObject envelope(const QJsonValue& isSucceed, const QString& message)
{
    QJsonObject o { { "message", message }, { "result", QJsonValue::Null } };
    // An undefined flag leaves the key out altogether; a null one would be written as null.
    if (!isSucceed.isUndefined())
        o.insert("isSucceed", isSucceed);
    return o;
}
}

using FNetworkToolTest = NetworkFixture;

// Each row is tried with GET and POST, because the content type on the test instance depends on
// the method.
TEST_F(FNetworkToolTest, HeaderSetFollowsTokenAndTestInstance)
{
    struct Case {
        const char* name;
        // Optional, because having no token and having an empty one lead to different headers: the
        // first sends no Authorization, the second still does.
        std::optional<QString> token;
        bool testInstance;
    };
    const Case cases[] = {
        { "no token", std::nullopt, false },
        { "token", QStringLiteral("tok-abc-123"), false },
        { "empty token still sends the header", QString(), false },
        { "test instance", QStringLiteral("tok-abc-123"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.clear();
        peer.script("/api/x", ScriptedReply::json(kOk));
        // The sign-in state carries over from row to row, so each row sets or clears it
        // explicitly.
        if (c.token)
            users->signIn(*c.token);
        else
            users->clearToken();
        // An empty address switches the test instance off again for the rows that don't use it.
        endpoints.testServerURL = c.testInstance ? peer.origin() + "/" : QString();
        for (const char* method : { "GET", "POST" }) {
            call("/api/x", method);
            // The peer is cleared once per row, not per method, so the GET makes one request and
            // the POST after it brings the count to two. Wrapping "GET" in a QByteArray compares
            // the text instead of two pointers.
            ASSERT_EQ(peer.requests().size(), method == QByteArray("GET") ? 1 : 2);
            const RecordedRequest r = peer.requests().last();
            // This row has a token, yet no Authorization header may go out: the test instance gets
            // "ss" in place of the usual set.
            if (c.testInstance) {
                EXPECT_EQ(r.header("ss"), "ss");
                for (const char* h : { "Version", "Authorization", "Accept", "platform" })
                    EXPECT_FALSE(r.hasHeader(h)) << h;
                // A GET carries no body and no type; a JSON body is labelled as one.
                EXPECT_EQ(r.header("Content-Type"), method == QByteArray("GET") ? "" : "application/json");
                // Goes on to the next method, since the checks below describe the ordinary server
                // and contradict the ones above.
                continue;
            }
            EXPECT_FALSE(r.hasHeader("ss"));
            EXPECT_EQ(r.header("Version"), AppInfo::shortVersion().toUtf8());
            EXPECT_EQ(r.header("Accept"), "application/json");
            // Unlike on the test instance, the ordinary server gets this type on a GET as well,
            // although there is no body.
            EXPECT_EQ(r.header("Content-Type"), "application/json");
            EXPECT_EQ(r.header("platform"), "4");
            EXPECT_EQ(r.hasHeader("Authorization"), c.token.has_value());
            if (c.token) {
                // With an empty token the value is "Bearer " and the trailing space may be lost on
                // the way, so both sides are trimmed before comparing.
                EXPECT_EQ(r.header("Authorization").trimmed(), ("Bearer " + *c.token).toUtf8().trimmed());
            }
        }
    }
}

TEST_F(FNetworkToolTest, UrlRuleTakesOnlySchemePrefixedPathsAsComplete)
{
    // The base has a path of its own, which shows that a call's path is appended to it. Standard
    // URL resolution would let the leading slash of "/api/banner/getlist" replace "/base".
    endpoints.baseURL = peer.origin() + "/base";
    peer.script("/base/api/banner/getlist", ScriptedReply::json(kOk));
    peer.script("/direct/call", ScriptedReply::json(kOk));
    peer.script("/base/api/go", ScriptedReply::json(kOk));

    EXPECT_EQ(call("/api/banner/getlist").status, FResponseStatus::success);
    // A path that starts with a scheme is used as it stands, so "/base" must not appear in front
    // of it.
    EXPECT_EQ(call(peer.origin() + "/direct/call").status, FResponseStatus::success);
    // "http:" inside the query does not make the path a complete URL.
    EXPECT_EQ(call("/api/go?next=http://elsewhere/").status, FResponseStatus::success);

    ASSERT_EQ(peer.requests().size(), 3);
    EXPECT_EQ(peer.requests()[0].path, "/base/api/banner/getlist");
    EXPECT_EQ(peer.requests()[1].path, "/direct/call");
    EXPECT_EQ(peer.requests()[2].path, "/base/api/go");

    // The same rule without a server: the scheme counts at the very start, so "https:" in a query
    // and "http:" at the end of a path are both joined to the base.
    EXPECT_EQ(FRequestEncoding::urlFor("https://h/x", "http://b"), "https://h/x");
    EXPECT_EQ(FRequestEncoding::urlFor("/p?u=https://h", "http://b"), "http://b/p?u=https://h");
    EXPECT_EQ(FRequestEncoding::urlFor("x/http:", "http://b/"), "http://b/x/http:");
}

// Pins the exact encoded bytes, because a server may read a differently escaped query as other
// values.
TEST_F(FNetworkToolTest, GetParametersAreFormEncodedIntoTheQuery)
{
    peer.script("/api/q", ScriptedReply::json(kOk));
    // Covers each kind of value: reserved and non-ASCII text, booleans, whole and fractional
    // numbers, an array and a nested object.
    const QJsonObject params { { "name", "a b+c&d=é/?" }, { "flag", true }, { "off", false }, { "n", 12 }, { "f", 1.5 },
        { "tags", QJsonArray { "x", "y z" } }, { "user", QJsonObject { { "id", 3 } } } };
    call("/api/q", "GET", params);
    // The path already has a query, so the parameter has to be joined with an ampersand, giving
    // "page=2&size=100", and not with a second question mark.
    call("/api/q?page=2", "GET", QJsonObject { { "size", 100 } });
    call("/api/q", "GET", {});

    ASSERT_EQ(peer.requests().size(), 3);
    // Keys come out sorted, true and false become 1 and 0, an array repeats its key with brackets,
    // and a nested object puts the inner key in brackets: tags[]=x, user[id]=3. A space is written
    // %20 and a real plus %2B, so the two can't be confused.
    const QByteArray expected = "f=1.5&flag=1&n=12&name=a%20b%2Bc%26d%3D%C3%A9%2F%3F&off=0"
                                "&tags%5B%5D=x&tags%5B%5D=y%20z&user%5Bid%5D=3";
    EXPECT_EQ(peer.requests()[0].rawQuery, expected);
    // Decoding gives back the original text, which shows the escaping loses nothing.
    EXPECT_EQ(peer.requests()[0].query.queryItemValue("name", QUrl::FullyDecoded), "a b+c&d=é/?");
    EXPECT_TRUE(peer.requests()[0].body.isEmpty());
    EXPECT_EQ(peer.requests()[1].rawQuery, "page=2&size=100");
    // Empty parameters must leave the path bare, without a dangling question mark.
    EXPECT_EQ(peer.requests()[2].rawPath, "/api/q");
}

// In a body the values keep their JSON types, where a GET flattens them to text: true stays true
// here and does not become 1.
TEST_F(FNetworkToolTest, OtherMethodsSendCompactJsonBodies)
{
    peer.script("/api/p", ScriptedReply::json(kOk));
    const QJsonObject params { { "type", 11 }, { "account", "alice" }, { "list", QJsonArray { 1, true, "x" } },
        { "nested", QJsonObject { { "a", QJsonValue::Null } } } };
    call("/api/p", "POST", params);
    call("/api/p", "POST", {});

    ASSERT_EQ(peer.requests().size(), 2);
    const RecordedRequest r = peer.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.rawQuery.isEmpty());
    EXPECT_EQ(r.body, QJsonDocument(params).toJson(QJsonDocument::Compact));
    // None of the parameter texts holds a line break or a colon followed by a space, so either
    // would have to come from indented formatting.
    EXPECT_FALSE(r.body.contains('\n'));
    EXPECT_FALSE(r.body.contains(": "));
    // No parameters still means an empty JSON object, not an empty body, so the server has
    // something to parse.
    EXPECT_EQ(peer.requests()[1].body, "{}");
}

// Once a reply parses as JSON, the flag inside decides between success and unusual, and the HTTP
// status plays no part. A notice is shown when the outcome is unusual and the message is not
// empty.
TEST_F(FNetworkToolTest, EnvelopeOutcomes)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        FResponseStatus status;
        QString message;
        bool notice;
    };
    // The boolean true and the exact text "true" count as success; "True" and the number 1 do not.
    // The last two rows set the HTTP status against the envelope: a 500 that says true is a
    // success, and a 401 with a message is merely unusual.
    const Case cases[] = {
        { "JSON true", ScriptedReply::json(envelope(true, "shown never")), FResponseStatus::success, QString(), false },
        { "text true", ScriptedReply::json(envelope("true", "")), FResponseStatus::success, QString(), false },
        { "text True", ScriptedReply::json(envelope("True", "大写")), FResponseStatus::unusual, "大写", true },
        { "number 1", ScriptedReply::json(envelope(1, "数字")), FResponseStatus::unusual, "数字", true },
        { "missing flag", ScriptedReply::json(QJsonObject { { "translated_text", "hi" } }), FResponseStatus::unusual,
            "", false },
        { "false, empty message", ScriptedReply::json(envelope(false, "")), FResponseStatus::unusual, "", false },
        { "top-level array", ScriptedReply::json(QJsonArray { 1, 2 }), FResponseStatus::unusual, "", false },
        { "top-level number", ScriptedReply::text("123", 200, "application/json"), FResponseStatus::unusual, "",
            false },
        { "401 with an envelope", ScriptedReply::json(envelope(false, "请稍后"), 401), FResponseStatus::unusual,
            "请稍后", true },
        { "500 with an envelope", ScriptedReply::json(envelope(true, ""), 500), FResponseStatus::success, QString(),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's events, whose notice would otherwise be counted for this one.
        events.clear();
        peer.script("/api/e", c.reply);
        const CallResult r = call("/api/e");
        // The notice follows the completion with a delay, so checking right after the call would
        // miss it.
        waitForAftermath(c.notice, false);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.status, c.status);
        // Even a bare number or an array reaches the completion as JSON; a reply that could not be
        // parsed has none, as the failure test below shows.
        EXPECT_TRUE(r.json.exists());
        EXPECT_EQ(r.message, c.message);
        // Needed besides the comparison above, which treats null and empty text as equal: success
        // gives a null message, an unusual outcome one that is never null.
        EXPECT_EQ(r.message.isNull(), c.status == FResponseStatus::success);
        EXPECT_TRUE(r.onMainThread);
        EXPECT_EQ(notices(), c.notice ? QStringList { "notice:" + c.message } : QStringList {});
        // Matters most for the 401 row: with a readable envelope, that status signs nobody out.
        EXPECT_FALSE(signedOut());
    }
    peer.script("/api/e", ScriptedReply::json(kOk));
    EXPECT_EQ(call("/api/e").json["result"]["id"].toInt(), 7);
}

// Replies that can't be read as JSON, and calls that get no reply, are failures. What follows
// differs: a 401 signs the user out, a missing answer brings the network notice, and other
// unreadable replies bring neither.
TEST_F(FNetworkToolTest, FailuresWithoutJson)
{
    // Listening on port 0 makes the system pick a free port. Closing the server again leaves a
    // port that should refuse connections; the number must be read first, because a closed server
    // reports 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/api/x").arg(closed.serverPort());
    closed.close();

    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply; // none: connection refused
        bool networkNotice;
        bool signOut;
    };
    const Case cases[] = {
        { "401 plain text", ScriptedReply::text("Unauthorized", 401), false, true },
        { "401 empty body", ScriptedReply::text("", 401), false, true },
        { "500 html", ScriptedReply::text("<html>oops</html>", 500, "text/html"), false, false },
        { "200 not JSON", ScriptedReply::text("hello", 200), false, false },
        { "dropped connection", ScriptedReply::dropped(), true, false },
        { "connection refused", std::nullopt, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Repeated for each row, because the 401 rows sign the user out.
        users->signIn("tok-for-failures");
        QString path = "/api/f";
        if (c.reply)
            peer.script(path, *c.reply);
        else
            path = refusedUrl;
        // The refused row passes a complete URL, which bypasses the fixture's base address and so
        // never touches the peer.
        const CallResult r = call(path);
        waitForAftermath(c.networkNotice, c.signOut);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.status, FResponseStatus::failure);
        EXPECT_FALSE(r.json.exists());
        EXPECT_FALSE(r.message.isEmpty());
        // A sign-out says why; a failure without an answer says so.
        QStringList told;
        if (c.networkNotice)
            told << "notice:网络连接失败";
        if (c.signOut)
            told << "notice:" + FNetworkTool::signInEndedText();
        EXPECT_EQ(notices(), told);
        EXPECT_EQ(signedOut(), c.signOut);
        // The token goes exactly when the sign-out happens, so a server error or a lost connection
        // must leave the user signed in.
        EXPECT_EQ(users->token().has_value(), !c.signOut);
        // Where something was recorded, the completion has to come first, so the caller hears of
        // the outcome before the user does. The guard is there because first() needs a list that
        // is not empty.
        if (!events.isEmpty()) {
            EXPECT_EQ(events.first(), "completion");
        }
    }
}

TEST_F(FNetworkToolTest, TimeoutIsAFailureWithTheNetworkNotice)
{
    network->setTimeouts(300, 300);
    peer.script("/api/slow", ScriptedReply::neverAnswered());
    QElapsedTimer elapsed;
    elapsed.start();
    const CallResult r = call("/api/slow");
    // The limit is 300 ms; the 50 ms of slack allow for a timer that fires slightly early.
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_EQ(r.status, FResponseStatus::failure);
    // The notice comes after the completion that ended the call, so it needs a wait of its own.
    EXPECT_TRUE(TestEnv::waitFor([&] { return !notices().isEmpty(); }, 30000));
    EXPECT_EQ(notices(), QStringList { "notice:网络连接失败" });
}

// At most six calls go to one host at a time; the others wait in the
// transport's queue. A call's time limit counts from when it is sent, so a
// call that waited behind six slow ones still has its whole limit for its
// own answer, on a new connection or on one the server keeps open. Calls
// answered in 0.7 s each, six at a time, with a limit of 2 s: the last six
// are answered 2.8 s after they were asked, 0.7 s after they were sent (the
// limit leaves a busy machine 1.3 s to pass an answer on).
TEST_F(FNetworkToolTest, ATimeLimitCountsFromTheSendingNotFromTheWaitBehindOtherCalls)
{
    // Six at a time makes four rounds, answered after about 0.7, 1.4, 2.1 and 2.8 s. Counted from
    // the asking, a 2 s limit would fail the last two rounds, which is how this number catches the
    // mistake.
    constexpr int kCalls = 24;
    network->setTimeouts(2000, 2000);
    for (const auto ending : { ScriptedHttpPeer::Ending::closeSaid, ScriptedHttpPeer::Ending::keepAlive }) {
        SCOPED_TRACE(int(ending));
        peer.clear();
        peer.setEnding(ending);
        peer.script("/api/slow", ScriptedReply::json(kOk).after(700));
        // Created at full size before the first call, because results are written into its
        // elements later and the elements must not move.
        QList<CallResult> results(kCalls);
        // Calls of every kind that share the transport's connections.
        for (int i = 0; i < kCalls; ++i) {
            // Gives eight calls of each kind: remainder 0 is a plain GET, 1 a repeatable POST and
            // 2 a repeatable GET.
            if (i % 3 == 0)
                network->request("/api/slow", "GET", {}, recorder(results[i]));
            else
                network->requestRepeatable("/api/slow", i % 3 == 1 ? "POST" : "GET", {}, recorder(results[i]));
        }
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return std::all_of(results.begin(), results.end(), [](const CallResult& r) { return r.calls; }); },
            30000));
        for (int i = 0; i < kCalls; ++i)
            EXPECT_EQ(results[i].status, FResponseStatus::success) << i << " " << results[i].message.toStdString();

        // A repeatable call that hit its limit and was sent again could still succeed, but it
        // would push this count above 24.
        EXPECT_EQ(peer.count("/api/slow"), kCalls);
        EXPECT_TRUE(notices().isEmpty());
    }
}

// A server that takes a call that changes something (a feedback, a sign-up)
// and closes the connection without an answer may have acted on it: the call
// is not sent again, the caller hears of a failure and the user of the
// network notice. Calls that follow still go through.
TEST_F(FNetworkToolTest, ACallWithABodyIsSentOnceWhenTheConnectionClosesWithoutAnAnswer)
{
    // PUT and DELETE are held to the same rule as POST, as they too may have changed something
    // before the connection closed.
    for (const char* method : { "POST", "PUT", "DELETE" }) {
        SCOPED_TRACE(method);
        peer.clear();
        events.clear();
        peer.script("/api/message/AddMessage", ScriptedReply::dropped());
        const CallResult r = call("/api/message/AddMessage", method, QJsonObject { { "content", "hello" } });
        EXPECT_EQ(r.status, FResponseStatus::failure);
        EXPECT_TRUE(TestEnv::waitFor([&] { return !notices().isEmpty(); }, 30000));
        // Leaves half a second for a resend to reach the peer; counting at once could miss it.
        TestEnv::spin(500);
        EXPECT_EQ(peer.count("/api/message/AddMessage"), 1);

        // Replaces the dropped reply for the same path, to show that the failure does not block a
        // later call.
        peer.script("/api/message/AddMessage", ScriptedReply::json(kOk));
        EXPECT_EQ(call("/api/message/AddMessage", method, QJsonObject { { "content", "again" } }).status,
            FResponseStatus::success);
    }
}

TEST_F(FNetworkToolTest, SignedInElsewhereSignsOutAfterTheCompletion)
{
    users->signIn("tok-elsewhere-1");
    defaults->setString("login_user", "alice");
    UserBaseModel user;
    user.userId = "42";
    UserBaseModel::store(*defaults, user);
    // Without a stored user to begin with, the check further down that the record is gone would
    // prove nothing.
    ASSERT_TRUE(UserBaseModel::stored(*defaults));

    // The flag, null result and HTTP status match other refused calls that sign nobody out; the
    // message is what marks this one.
    peer.script("/api/u", ScriptedReply::json(envelope(false, "您的账号已在其他设备登录，请重新登录")));
    const CallResult r = call("/api/u");
    waitForAftermath(false, true);

    // The caller still gets the ordinary outcome for a refused call; the sign-out happens beside
    // it.
    EXPECT_EQ(r.status, FResponseStatus::unusual);
    // The user is told once, in the server's words.
    EXPECT_EQ(events,
        (QStringList { "completion", "aboutToSignOut", "signedOut:signed in elsewhere",
            "notice:您的账号已在其他设备登录，请重新登录" }));
    EXPECT_FALSE(users->token());
    EXPECT_FALSE(UserBaseModel::stored(*defaults));
    // The login name survives the sign-out, while the token and the user record do not.
    EXPECT_EQ(defaults->string("login_user"), "alice");

    // Later calls go without the bearer token.
    peer.script("/api/after", ScriptedReply::json(kOk));
    call("/api/after");
    EXPECT_FALSE(peer.requests().last().hasHeader("Authorization"));
}

TEST_F(FNetworkToolTest, AServerAnswering401ToEverythingSignsOutOnce)
{
    users->signIn("tok-rejected");
    UserBaseModel::store(*defaults, UserBaseModel {});
    peer.script("/api/a", ScriptedReply::text("", 401));
    // Six calls go out together, so several 401 answers can arrive before the first sign-out is
    // done.
    QList<CallResult> results(6);
    for (CallResult& r : results)
        network->request("/api/a", "GET", {}, recorder(r));
    ASSERT_TRUE(TestEnv::waitFor(
        [&] { return std::all_of(results.begin(), results.end(), [](const CallResult& r) { return r.calls == 1; }); }));
    waitForAftermath(false, true);
    // Six rejections must lead to one sign-out and one notice; acting on each would tell the user
    // the same thing six times.
    EXPECT_EQ(events.filter("signedOut:"), QStringList { "signedOut:rejected by the server" });
    EXPECT_EQ(notices(), QStringList { "notice:" + FNetworkTool::signInEndedText() });
    EXPECT_FALSE(users->token());
    EXPECT_FALSE(UserBaseModel::stored(*defaults));
}

// Calls of a user who signed out, answered after the sign-out (a user record,
// a 401) while the next user has signed in: their completions hear a failure
// without the reply, nothing is stored, and the next user stays signed in.
TEST_F(FNetworkToolTest, TheAnswersToALeavingUsersCallsChangeNothing)
{
    users->signIn("tok-alice");
    UserBaseModel alice;
    alice.userId = "42";
    users->setUser(alice);
    peer.script("/api/Member/getuserinfo", ScriptedReply::heldBack());
    peer.script("/api/late-reject", ScriptedReply::heldBack());
    // This path is answered at once and brings about the sign-out, while the two held calls stay
    // open.
    peer.script("/api/reject", ScriptedReply::text("", 401));
    CallResult record;
    CallResult lateReject;
    network->request("/api/Member/getuserinfo", "GET", {}, recorder(record));
    network->request("/api/late-reject", "GET", {}, recorder(lateReject));
    // Both calls must have reached the peer before the user leaves. Otherwise they might be
    // dropped unsent, which is a different case with a test of its own.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.held().size() == 2; }, 30000));
    ASSERT_EQ(call("/api/reject").calls, 1);
    // The sign-out comes after the completion, so signing in the next user without this wait could
    // let it hit the wrong one.
    ASSERT_TRUE(TestEnv::waitFor([&] { return signedOut(); }, 30000));
    users->signIn("tok-bob");
    UserBaseModel bob;
    bob.userId = "7";
    users->setUser(bob);

    // Finds a held call by its path, since the two may arrive in either order. The list is fetched
    // afresh on each use because answering a call may change the positions.
    const auto answer = [this](const QString& path, const ScriptedReply& reply) {
        const QList<RecordedRequest> held = peer.held();
        for (int i = 0; i < held.size(); ++i) {
            if (held[i].path == path)
                return peer.answerHeld(i, reply);
        }
        return false;
    };
    // Carries the first user's id, 42; if it were stored, it would replace the 7 of the user now
    // signed in.
    ASSERT_TRUE(answer("/api/Member/getuserinfo",
        ScriptedReply::json(QJsonObject { { "isSucceed", "true" }, { "result", QJsonObject { { "id", 42 } } } })));
    // A 401 would normally end the sign-in; coming from the earlier user's call, it must not end
    // the present one.
    ASSERT_TRUE(answer("/api/late-reject", ScriptedReply::text("", 401)));
    ASSERT_TRUE(TestEnv::waitFor([&] { return record.calls == 1 && lateReject.calls == 1; }, 30000));
    waitForAftermath(true, true);
    for (const CallResult* late : { &record, &lateReject }) {
        EXPECT_EQ(late->status, FResponseStatus::failure);
        EXPECT_FALSE(late->json.exists());
        EXPECT_EQ(late->message, FNetworkTool::userLeftMessage());
    }
    // The one sign-out and the one notice belong to the first user; the late answers add nothing
    // to either.
    EXPECT_EQ(events.filter("signedOut:"), QStringList { "signedOut:rejected by the server" });
    EXPECT_EQ(notices(), QStringList { "notice:" + FNetworkTool::signInEndedText() });
    EXPECT_EQ(users->token(), "tok-bob");
    ASSERT_TRUE(users->user().has_value());
    EXPECT_EQ(users->user()->userId, "7");
}

// A call waiting for the token the keyring has not given yet, when the user
// signs out meanwhile: it is never sent, and its completion hears that the
// user left.
TEST_F(FNetworkToolTest, ACallWaitingForTheTokenWhenTheUserSignsOutIsNeverSent)
{
    LateSecretBackend::State keyring;
    keyring.values.insert("login_token", "tok-stored");
    // The backend is given the address of a local, so it has to be replaced before this test
    // returns, which the last line does.
    secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
    UserBaseModel user;
    user.userId = "42";
    users->setUser(user);
    users->restore();
    // The case depends on the token still being awaited; with it already there, the call would go
    // straight out.
    ASSERT_TRUE(users->tokenPending());
    peer.script("/api/waiting", ScriptedReply::json(kOk));
    CallResult r;
    network->request("/api/waiting", "GET", {}, recorder(r));
    TestEnv::spin(50);
    // Not completed yet: the call is waiting for the token and has not failed for the lack of one.
    EXPECT_EQ(r.calls, 0);
    users->signOut(SignOutReason::userChoice);
    ASSERT_TRUE(TestEnv::waitFor([&] { return r.calls == 1; }, 30000));
    EXPECT_EQ(r.status, FResponseStatus::failure);
    EXPECT_EQ(r.message, FNetworkTool::userLeftMessage());
    // The keyring answers after the user has left; the token arriving now must not release the
    // call.
    LateSecretBackend::answerAll(&keyring);
    TestEnv::spin(50);
    EXPECT_EQ(peer.count("/api/waiting"), 0);
    // The user chose to leave, so the dropped call is reported to its caller but not shown on
    // screen.
    EXPECT_TRUE(notices().isEmpty());
    secrets.setBackend(SecretStore::makeMemoryBackend());
}

// The delay is bounded from below by the clock and from above by the order of events, so a slow
// machine can't fail the test.
TEST_F(FNetworkToolTest, NoticeComesAQuarterSecondAfterTheCompletion)
{
    peer.script("/api/m", ScriptedReply::json(envelope(false, "余额不足")));
    CallResult r;
    qint64 completedAt = -1;
    network->request("/api/m", "GET", {}, [&](FResponseStatus s, const Json&, const QString&) {
        r.status = s;
        ++r.calls;
        completedAt = clock.elapsed();
        // A mark a second after the completion: timers run in the order they
        // fall due, so the notice comes before it however busy the machine.
        QTimer::singleShot(1000, listener.get(), [this] { events << QStringLiteral("a second later"); });
    });
    // Waits for the mark and not for the notice, so a notice that is late or missing shows up in
    // the checks below.
    ASSERT_TRUE(TestEnv::waitFor([&] { return events.contains("a second later"); }, 30000));
    EXPECT_EQ(r.calls, 1);
    ASSERT_EQ(notices(), QStringList { "notice:余额不足" });
    // Allows 10 ms less than the quarter second, for timer and clock rounding.
    EXPECT_GE(noticeTimes.first() - completedAt, 240);
    EXPECT_LT(events.indexOf("notice:余额不足"), events.indexOf("a second later"));
}

TEST_F(FNetworkToolTest, CallsFromAnotherThreadCompleteOnTheGuiThread)
{
    peer.script("/api/t", ScriptedReply::json(kOk));
    CallResult r;
    auto completion = recorder(r);
    // The worker's lambda copies this pointer and the completion, so it does not reach into the
    // fixture from the other thread.
    FNetworkTool* tool = network.get();
    Queue::global([tool, completion] { tool->request("/api/t", "POST", QJsonObject { { "k", 1 } }, completion); });
    ASSERT_TRUE(TestEnv::waitFor([&] { return r.calls > 0; }, 30000));
    // A caller may therefore touch widgets in its completion, whichever thread the call came from.
    EXPECT_TRUE(r.onMainThread);
    EXPECT_EQ(r.status, FResponseStatus::success);
}

// The numbers are fixed and have a gap: 2 stands for no status, so converting it gives an empty
// optional, as a negative number does.
TEST(FResponseStatus, RawValues)
{
    EXPECT_EQ(int(FResponseStatus::success), 0);
    EXPECT_EQ(int(FResponseStatus::unusual), 1);
    EXPECT_EQ(int(FResponseStatus::failure), 3);
    EXPECT_EQ(fResponseStatusFromRaw(3), FResponseStatus::failure);
    EXPECT_FALSE(fResponseStatusFromRaw(2));
    EXPECT_FALSE(fResponseStatusFromRaw(-1));
}

// At start-up the token comes from a keyring that answers late: calls made
// meanwhile wait for it instead of going out without it.
TEST_F(FNetworkToolTest, CallsWaitForATokenStillComingFromTheKeyring)
{
    LateSecretBackend::State keyring;
    keyring.values.insert("login_token", "tok-from-keyring");
    secrets.setBackend(std::make_unique<LateSecretBackend>(&keyring));
    UserBaseModel::store(*defaults, UserBaseModel {});
    users->restore();
    // Makes sure the call below is sent while the token is still outstanding.
    ASSERT_TRUE(users->tokenPending());

    peer.script("/api/early", ScriptedReply::json(kOk));
    CallResult r;
    network->request("/api/early", "GET", {}, recorder(r));
    TestEnv::spin(200);
    // For 200 ms nothing may reach the peer, as a request sent now would lack its token.
    EXPECT_EQ(peer.count("/api/early"), 0);
    LateSecretBackend::answerAll(&keyring);
    ASSERT_TRUE(TestEnv::waitFor([&] { return r.calls == 1; }));
    // The call goes out after the keyring answers and carries the token that came late, not the
    // state from when it was made.
    EXPECT_EQ(peer.requestsTo("/api/early").first().header("Authorization"), "Bearer tok-from-keyring");
    // Puts a memory backend in place before the local keyring state goes out of scope.
    secrets.setBackend(SecretStore::makeMemoryBackend());
}

// A 10 MB reply (a huge "message") is not read: the call fails at once with
// the network notice, and the log keeps no more than a short line.
TEST_F(FNetworkToolTest, AHugeReplyFailsWithTheNetworkNoticeAndStaysOutOfTheLog)
{
    // 10 × 1024 × 1024 characters of one byte each, so the message alone makes the reply slightly
    // more than 10 MB.
    const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
    peer.script("/api/huge", ScriptedReply::json(envelope(false, huge)));
    QStringList lines;
    // The capture writes to a local list, so it has to be removed before the test ends.
    Log::setCapture([&](const QString& line) { lines << line; });
    QElapsedTimer elapsed;
    elapsed.start();
    const CallResult r = call("/api/huge");
    // The bound tells a call that gives up early from one that runs into a long time limit.
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(r.status, FResponseStatus::failure);
    EXPECT_TRUE(TestEnv::waitFor([&] { return !notices().isEmpty(); }, 30000));
    EXPECT_EQ(notices(), QStringList { "notice:网络连接失败" });
    Log::setCapture(nullptr);
    for (const QString& line : lines)
        EXPECT_LT(line.size(), 10000);
}

// A long message a server sends is shown and logged cut short.
TEST_F(FNetworkToolTest, LongMessagesAreCutInTheNoticeAndTheLog)
{
    // 102,400 characters of three bytes each in UTF-8, about 300 KB: far too long to show, yet
    // small enough to be read, so the outcome is unusual and not a failure.
    const QString longText(100 * 1024, QChar(0x4E2D));
    peer.script("/api/long", ScriptedReply::json(envelope(false, longText)));
    QStringList lines;
    Log::setCapture([&](const QString& line) { lines << line; });
    const CallResult r = call("/api/long");
    EXPECT_EQ(r.status, FResponseStatus::unusual);
    ASSERT_TRUE(TestEnv::waitFor([&] { return !notices().isEmpty(); }, 30000));
    Log::setCapture(nullptr);
    // Allows the first 200 characters of the text and one more, which leaves room for a single
    // mark where it was cut.
    EXPECT_LE(notices().first().size(), QString("notice:").size() + 201);
    EXPECT_TRUE(notices().first().startsWith("notice:" + longText.left(200)));
    // The uncut message would make a line of over 100,000 characters, so a log that kept it whole
    // fails here.
    for (const QString& line : lines)
        EXPECT_LT(line.size(), 10000);
}
