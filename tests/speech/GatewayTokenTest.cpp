/*
 * Checks how a gateway token is requested, signed and read, and what the caller gets when none can
 * be had. Requests go to a scripted HTTP peer or to a port where nobody listens, and answers come
 * through callbacks, so the tests run the event loop until a callback has set a local variable.
 * The date goes into the string to sign and that into the signature; these steps are checked
 * alone, then together on a recorded request. The default locale, the log capture and HOME are
 * process-wide, so tests that change them reset them.
 */
#include "platform/core/Log.h"
#include "speech/cloud/standalone/AccessToken.h"
#include "speech/cloud/standalone/NuiSdkUtils.h"
#include "speech/cloud/standalone/TokenHttpRequest.h"
#include "support/ScriptedHttpPeer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLocale>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <gtest/gtest.h>

TEST(GatewayToken, DateIsEnglishGmtWhateverTheLocaleAndZone)
{
    // The default locale is shared by the whole process; without restoring it at the end, later
    // tests would run with German names and formats.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Shanghai is eight hours ahead of GMT, so 17:07:03 becomes 09:07:03. A date formatted with
    // the default locale would carry German day and month names here.
    const QDateTime shanghai(QDate(2024, 3, 5), QTime(17, 7, 3), QTimeZone("Asia/Shanghai"));
    EXPECT_EQ(TokenHttpRequest::getGMTDate(shanghai), "Tue, 05 Mar 2024 09:07:03 GMT");
    // In January New York is five hours behind GMT: 00:30 becomes 05:30 on the same day.
    const QDateTime newYear(QDate(2024, 1, 1), QTime(0, 30, 0), QTimeZone("America/New_York"));
    EXPECT_EQ(TokenHttpRequest::getGMTDate(newYear), "Mon, 01 Jan 2024 05:30:00 GMT");
    QLocale::setDefault(saved);
}

TEST(GatewayToken, SignatureIsBase64HmacSha1OfSixLines)
{
    // The date is the fifth line and the path the sixth, with no line break after it. One extra or
    // missing break changes the signature.
    EXPECT_EQ(TokenHttpRequest::stringToSign("Tue, 05 Mar 2024 09:07:03 GMT"),
        "POST\napplication/json\n1B2M2Y8AsgTpgAmY7PhCfg==\napplication/octet-stream;charset=utf-8\n"
        "Tue, 05 Mar 2024 09:07:03 GMT\n/pop/2018-05-18/tokens");
    // RFC 2202, HMAC-SHA1 test case 2.
    EXPECT_EQ(TokenHttpRequest::getSign("what do ya want for nothing?", "Jefe"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
}

namespace {
ScriptedReply tokenReply()
{
    // Both fields sit inside the Token object; the Id is a string and the ExpireTime a number, the
    // types the reader is expected to accept.
    return ScriptedReply::json(
        QJsonObject { { "Token", QJsonObject { { "Id", "gw-token-abcdef" }, { "ExpireTime", 1712345678 } } } });
}
}

TEST(GatewayToken, SignedRequestAndReply)
{
    ScriptedHttpPeer peer;
    ASSERT_TRUE(peer.start());
    peer.script("/pop/2018-05-18/tokens", tokenReply());
    AccessToken token("ak-id-1", "ak-secret-xyz", QString());
    // Points the request at the scripted peer; the path has to equal the scripted one for the
    // reply to be found.
    token.httpRequest().httpRequest = QUrl(peer.origin() + "/pop/2018-05-18/tokens");
    int done = 0;
    token.apply(nullptr, [&] { ++done; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return done > 0; }));
    // Runs the loop a little longer, so that a second call of the callback would show up in the
    // count.
    TestEnv::spin(50);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(token.token(), "gw-token-abcdef");
    EXPECT_EQ(token.expireTime(), 1712345678);

    ASSERT_EQ(peer.requests().size(), 1);
    const RecordedRequest r = peer.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream;charset=utf-8");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Accept-Encoding"), "identity");
    EXPECT_EQ(r.header("Content-MD5"), "1B2M2Y8AsgTpgAmY7PhCfg==");
    // The signature covers the date, so the expected value is computed from the date that was
    // sent. A fresh clock reading could already be a second later.
    const QString date = QString::fromUtf8(r.header("Date"));
    EXPECT_TRUE(date.endsWith(" GMT"));
    EXPECT_EQ(date, TokenHttpRequest::lastRequestDate());
    const QString expected
        = "acs ak-id-1:" + TokenHttpRequest::getSign(TokenHttpRequest::stringToSign(date), "ak-secret-xyz");
    EXPECT_EQ(QString::fromUtf8(r.header("Authorization")), expected);
}

// The token service answers late: the request returns at once and the GUI
// thread goes on with its timers and posted work until the reply is read.
TEST(GatewayToken, TheGuiThreadRunsWhileTheTokenServiceAnswersLate)
{
    constexpr int kLateMs = 800;
    ScriptedHttpPeer peer;
    ASSERT_TRUE(peer.start());
    // The delay has to be long against the 10 ms ticker below, so that a blocked event loop and a
    // running one give clearly different tick counts.
    peer.script("/pop/2018-05-18/tokens", tokenReply().after(kLateMs));
    AccessToken token("ak-id-1", "ak-secret-xyz", QString());
    token.httpRequest().httpRequest = QUrl(peer.origin() + "/pop/2018-05-18/tokens");

    int ticks = 0;
    int ticksAtReply = -1;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    bool posted = false;
    QElapsedTimer clock;
    clock.start();
    // The tick count is taken inside the callback, so ticks that come after the reply cannot hide
    // a wait that blocked the loop.
    token.apply(nullptr, [&] { ticksAtReply = ticks; });
    EXPECT_EQ(ticksAtReply, -1) << "the reply was waited for";
    EXPECT_EQ(token.token(), "");
    // A zero timer fires only once control is back in the event loop, so it shows that posted work
    // gets its turn.
    QTimer::singleShot(0, [&] { posted = true; });

    ASSERT_TRUE(TestEnv::waitFor([&] { return ticksAtReply >= 0; }, 30000));
    // Allows 50 ms for timer inaccuracy: with a delay of 800 ms, at least 750 ms must have passed.
    EXPECT_GE(clock.elapsed(), kLateMs - 50);
    EXPECT_TRUE(posted);
    // At 10 ms a tick, a loaded machine still gets well over ten in 0.8 s.
    EXPECT_GE(ticksAtReply, 10);
    EXPECT_EQ(token.token(), "gw-token-abcdef");
    EXPECT_EQ(token.expireTime(), 1712345678);
}

// A caller that goes away while the request is out gets no call and takes
// nothing down with it.
TEST(GatewayToken, AGoneContextDropsTheLateReply)
{
    ScriptedHttpPeer peer;
    ASSERT_TRUE(peer.start());
    peer.script("/pop/2018-05-18/tokens", tokenReply().after(300));
    // Both objects live on the heap so that the test can destroy them while the request is still
    // out.
    auto context = std::make_unique<QObject>();
    auto token = std::make_unique<AccessToken>("ak-id-1", "ak-secret-xyz", QString());
    token->httpRequest().httpRequest = QUrl(peer.origin() + "/pop/2018-05-18/tokens");
    bool called = false;
    token->apply(context.get(), [&] { called = true; });
    // Waits until the peer has the request; destroying the objects earlier could test a request
    // that was never sent.
    ASSERT_TRUE(TestEnv::waitFor([&] { return peer.requests().size() == 1; }));
    token.reset();
    context.reset();
    // 600 ms is twice the reply's delay of 300 ms, so a late callback would have run by the check.
    TestEnv::spin(600);
    EXPECT_FALSE(called);

    // Without a gateway address the answer (none) still comes later.
    TokenHttpRequest request { QString() };
    request.httpRequest = QUrl();
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // body. One optional could not tell "not yet" from "no body".
    std::optional<std::optional<QString>> answer;
    QObject alive;
    request.httpPost(&alive, [&](std::optional<QString> body) { answer = body; });
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(TestEnv::waitFor([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
}

TEST(GatewayToken, RepliesWithoutATokenGiveEmptyAndZero)
{
    AccessToken token("", "", QString());
    // In order: no body at all, text that is not JSON, an object without a Token, a Token without
    // an Id, and an Id that is a number and must not be turned into the text "7".
    const std::optional<QString> replies[] = { std::nullopt, QString("not json"), QString("{}"),
        QString("{\"Token\":{\"ExpireTime\":5}}"), QString("{\"Token\":{\"Id\":7}}") };
    for (const auto& reply : replies) {
        // One object reads all the replies, so nothing may linger: if the fourth reply left an
        // expiry of 5, the fifth must bring it back to 0.
        token.readReply(reply);
        EXPECT_EQ(token.token(), "");
        if (!reply || !reply->contains("ExpireTime")) {
            EXPECT_EQ(token.expireTime(), 0);
        }
    }
}

TEST(GatewayToken, NoGatewayGivesNoTicket)
{
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves an
    // address that refuses connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    QString gatewayHost = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    QStringList lines;
    Log::setCapture([&](const QString& line) { lines << line; });
    std::optional<QVariantMap> ticket;
    // The map passed in comes back unchanged when no token can be had, so the caller still gets
    // its callback and its own entries.
    NuiSdkUtils::getTicket(
        gatewayHost, QVariantMap { { "keep", 1 } }, nullptr, [&](const QVariantMap& d) { ticket = d; });
    EXPECT_FALSE(ticket.has_value());
    ASSERT_TRUE(TestEnv::waitFor([&] { return ticket.has_value(); }, 30000));
    Log::setCapture(nullptr);
    EXPECT_EQ(*ticket, (QVariantMap { { "keep", 1 } }));
    EXPECT_TRUE(lines.contains("generate token failed"));

    QVariantMap auth;
    NuiSdkUtils::getAuthTicket(gatewayHost, auth);
    // A QVariantMap keeps its keys sorted, which is why the expected list is alphabetical.
    EXPECT_EQ(auth.keys(), (QStringList { "ak_id", "ak_secret", "app_key", "sdk_code", "url" }));
    EXPECT_EQ(auth.value("url").toString(), "wss://" + gatewayHost + ":443/ws/v1");
    EXPECT_EQ(auth.value("ak_secret").toString(), "");

    struct Case {
        QString host;
        std::optional<QString> address;
    };
    // An empty host is answered with no address, and a numeric address comes back as it is.
    for (const Case& c : { Case { "", std::nullopt }, Case { "127.0.0.1", QString("127.0.0.1") } }) {
        gatewayHost = c.host;
        std::optional<std::optional<QString>> answer;
        NuiSdkUtils::getDirectIp(gatewayHost, nullptr, [&](std::optional<QString> address) { answer = address; });
        ASSERT_TRUE(TestEnv::waitFor([&] { return answer.has_value(); }, 30000));
        EXPECT_EQ(*answer, c.address) << c.host.toStdString();
    }
}

TEST(GatewayToken, VoicesFolderIsCreatedInTheDocuments)
{
    // A private home, so that the test leaves the user's documents alone.
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString path = NuiSdkUtils::createDir();
    // The folder has been created by now, so HOME can go back before the checks.
    qputenv("HOME", savedHome);
    EXPECT_TRUE(path.startsWith(home.path()));
    EXPECT_TRUE(path.endsWith("/voices"));
    EXPECT_TRUE(QDir(path).exists());
}
