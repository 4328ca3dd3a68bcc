/*
 * Runs account calls, a speech-token fetch and two uploads against a scripted peer while log lines
 * are collected, then searches the joined text for each secret that was used. The secrets are
 * distinct values, so a hit tells which one leaked. Replies are scripted before the call that
 * needs them, and they cover success, refusal and a server error, since each may be logged
 * differently.
 */
#include "network/NetworkFixture.h"
#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "records/UserSession.h"
#include "speech/cloud/AzTokenManager.h"

#include <QImage>
#include <QJsonObject>

namespace {
// Keeps the last token model it was given, so the test can poll for its arrival.
class TokenSink : public AzTokenDelegate {
public:
    void didReceiveToken(const AzTokenModel& model) override { received = model; }
    ITranslationRecognizer* currentTranslationRecognizer() override { return nullptr; }
    AzTokenModel received;
};
}

using NetworkLogRedactionTest = NetworkFixture;

// A run of calls that carry every kind of secret leaves none of them in the log.
TEST_F(NetworkLogRedactionTest, NoSecretReachesTheLog)
{
    // 32 and 16 bytes, the sizes of an AES-256 key and an AES block; keep these lengths when
    // changing the text.
    const QByteArray aesKey = "LogTestKey0123456789abcdefghijkl";
    const QByteArray aesIv = "LogTestIv0123456";
    Endpoints endpoints;
    endpoints.aesKey = aesKey;
    endpoints.aesIv = aesIv;
    const QString password = "Pw-9f8e7d6c";
    const QString smsCode = "604512";
    const QString bearer = "bearer-tok-5a4b3c2d";
    const QString issuedToken = "issued-tok-1q2w3e4r";
    const QString speechToken = "speech-tok-z9y8x7w6";
    // Encrypted with the same key and IV that the endpoints carry, so the manager can recover
    // speechToken from it.
    const QString encryptedKey = AESCode::encrypt(speechToken, aesKey, aesIv);

    QStringList lines;
    Log::setCapture([&](const QString& line) { lines << line; });
    accountSession().signIn(bearer);

    peer.script("/api/Member/NewLogin",
        ScriptedReply::json(
            QJsonObject { { "isSucceed", true }, { "result", QJsonObject { { "token", issuedToken } } } }));
    call("/api/Member/NewLogin", "POST",
        QJsonObject { { "account", "alice" }, { "password", password }, { "code", smsCode } });
    peer.script("/api/Member/forgetpassword",
        ScriptedReply::json(QJsonObject { { "isSucceed", false }, { "message", "验证码错误" } }));
    call("/api/Member/forgetpassword", "GET",
        QJsonObject { { "mobile", "13800000000" }, { "code", smsCode }, { "password", password } });
    // The bearer sits in a body that is not JSON, so an error line that quotes the raw reply would
    // expose it.
    peer.script("/api/broken", ScriptedReply::text("no json " + bearer.toUtf8(), 500));
    call("/api/broken", "POST", QJsonObject { { "password", password } });
    peer.script("/api/SecretKey/GetToken",
        ScriptedReply::json(QJsonObject {
            { "isSucceed", true }, { "result", QJsonObject { { "key", encryptedKey }, { "area", "eastasia" } } } }));
    TokenSink sink;
    AzTokenManager manager(endpoints, accountClient());
    manager.start(&sink);
    // The peer sends only the encrypted form, so equality here also shows that the token was
    // decrypted.
    ASSERT_TRUE(TestEnv::waitFor([&] { return sink.received.token == speechToken; }));
    manager.stop();

    int uploads = 0;
    peer.script("/up", ScriptedReply::json(QJsonObject { { "isSucceed", true }, { "result", "http://f/1" } }));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The callbacks count completions whatever their status; only what the uploads log matters
    // here.
    accountClient().uploadImage("/up", image, QJsonObject { { "password", password } },
        [&](FResponseStatus, const Json&, const QString&) { ++uploads; });
    accountClient().uploadFile("/up", "x", "a.txt", "text/plain", QJsonObject { { "token", bearer } },
        [&](FResponseStatus, const Json&, const QString&) { ++uploads; });
    ASSERT_TRUE(TestEnv::waitFor([&] { return uploads == 2; }));
    TestEnv::spin(300);
    Log::setCapture(nullptr);

    const QString all = lines.join('\n');
    // These lines must be present, or the absence checks below would pass on an empty log. The
    // match is literal, including the spelling "mehtod".
    ASSERT_TRUE(all.contains("mehtod: POST"));
    ASSERT_TRUE(all.contains("header = "));
    ASSERT_TRUE(all.contains("AzToken请求[开始]:"));
    for (const QString& secret : { password, smsCode, bearer, issuedToken, speechToken, encryptedKey,
             QString::fromLatin1(aesKey), QString::fromLatin1(aesIv) })
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    // What is not secret stays readable.
    EXPECT_TRUE(all.contains("alice"));
    EXPECT_TRUE(all.contains("13800000000"));
}
