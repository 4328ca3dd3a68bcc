#include "platform/core/Endpoints.h"
#include "platform/core/Log.h"
#include "speech/AccessToken.h"
#include "speech/NuiSdkUtils.h"
#include "speech/TokenHttpRequest.h"
#include "support/ScriptedHttpPeer.h"

#include <QDir>
#include <QJsonObject>
#include <QLocale>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

TEST(GatewayToken, DateIsEnglishGmtWhateverTheLocaleAndZone)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime shanghai(QDate(2024, 3, 5), QTime(17, 7, 3), QTimeZone("Asia/Shanghai"));
    EXPECT_EQ(TokenHttpRequest::getGMTDate(shanghai), "Tue, 05 Mar 2024 09:07:03 GMT");
    const QDateTime newYear(QDate(2024, 1, 1), QTime(0, 30, 0), QTimeZone("America/New_York"));
    EXPECT_EQ(TokenHttpRequest::getGMTDate(newYear), "Mon, 01 Jan 2024 05:30:00 GMT");
    QLocale::setDefault(saved);
}

TEST(GatewayToken, SignatureIsBase64HmacSha1OfSixLines)
{
    EXPECT_EQ(TokenHttpRequest::stringToSign("Tue, 05 Mar 2024 09:07:03 GMT"),
        "POST\napplication/json\n1B2M2Y8AsgTpgAmY7PhCfg==\napplication/octet-stream;charset=utf-8\n"
        "Tue, 05 Mar 2024 09:07:03 GMT\n/pop/2018-05-18/tokens");
    // RFC 2202, HMAC-SHA1 test case 2.
    EXPECT_EQ(TokenHttpRequest::getSign("what do ya want for nothing?", "Jefe"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
}

TEST(GatewayToken, SignedRequestAndReply)
{
    ScriptedHttpPeer peer;
    ASSERT_TRUE(peer.start());
    peer.script("/pop/2018-05-18/tokens",
        ScriptedReply::json(
            QJsonObject { { "Token", QJsonObject { { "Id", "gw-token-abcdef" }, { "ExpireTime", 1712345678 } } } }));
    AccessToken token("ak-id-1", "ak-secret-xyz");
    token.httpRequest().httpRequest = QUrl(peer.origin() + "/pop/2018-05-18/tokens");
    token.apply();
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
    const QString date = QString::fromUtf8(r.header("Date"));
    EXPECT_TRUE(date.endsWith(" GMT"));
    EXPECT_EQ(date, TokenHttpRequest::lastRequestDate());
    const QString expected
        = "acs ak-id-1:" + TokenHttpRequest::getSign(TokenHttpRequest::stringToSign(date), "ak-secret-xyz");
    EXPECT_EQ(QString::fromUtf8(r.header("Authorization")), expected);
}

TEST(GatewayToken, RepliesWithoutATokenGiveEmptyAndZero)
{
    AccessToken token("", "");
    const std::optional<QString> replies[] = { std::nullopt, QString("not json"), QString("{}"),
        QString("{\"Token\":{\"ExpireTime\":5}}"), QString("{\"Token\":{\"Id\":7}}") };
    for (const auto& reply : replies) {
        token.readReply(reply);
        EXPECT_EQ(token.token(), "");
        if (!reply || !reply->contains("ExpireTime")) {
            EXPECT_EQ(token.expireTime(), 0);
        }
    }
}

TEST(GatewayToken, NoGatewayGivesNoTicket)
{
    const Endpoints saved = Endpoints::instance();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    Endpoints::instance().gatewayHost = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    QStringList lines;
    Log::setCapture([&](const QString& line) { lines << line; });
    QVariantMap dictionary { { "keep", 1 } };
    NuiSdkUtils::getTicket(dictionary);
    Log::setCapture(nullptr);
    EXPECT_EQ(dictionary, (QVariantMap { { "keep", 1 } }));
    EXPECT_TRUE(lines.contains("generate token failed"));

    QVariantMap auth;
    NuiSdkUtils::getAuthTicket(auth);
    EXPECT_EQ(auth.keys(), (QStringList { "ak_id", "ak_secret", "app_key", "sdk_code", "url" }));
    EXPECT_EQ(auth.value("url").toString(), "wss://" + Endpoints::instance().gatewayHost + ":443/ws/v1");
    EXPECT_EQ(auth.value("ak_secret").toString(), "");

    Endpoints::instance().gatewayHost.clear();
    EXPECT_FALSE(NuiSdkUtils::getDirectIp());
    Endpoints::instance().gatewayHost = "127.0.0.1";
    EXPECT_EQ(NuiSdkUtils::getDirectIp(), "127.0.0.1");
    Endpoints::instance() = saved;
}

TEST(GatewayToken, VoicesFolderIsCreatedInTheDocuments)
{
    // A private home, so that the test leaves the user's documents alone.
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString path = NuiSdkUtils::createDir();
    qputenv("HOME", savedHome);
    EXPECT_TRUE(path.startsWith(home.path()));
    EXPECT_TRUE(path.endsWith("/voices"));
    EXPECT_TRUE(QDir(path).exists());
}
