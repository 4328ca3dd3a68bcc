// The development server as a child process, spoken to over loopback HTTP.

#include "DevServerProcess.h"
#include "platform/core/AESCode.h"
#include "platform/core/Endpoints.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A body that is not a JSON object leaves json empty. Then succeeded() is false, message() is
// empty and result() is Undefined rather than Null; isJson tells such a body from a refusal the
// server put in words.
struct Reply {
    int status = 0;
    QByteArray body;
    bool isJson = false;
    QJsonObject json;

    bool succeeded() const { return json.value("isSucceed").toBool(); }
    QString message() const { return json.value("message").toString(); }
    QJsonValue result() const { return json.value("result"); }
};

// The tests of the suite share one server process and one network manager, so sessions, picture
// codes and console lines carry over from test to test. That is why the tests take a new number
// for each code and search the console only from a remembered line on.
class DevServerCalls : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new DevServerProcess();
        network = new QNetworkAccessManager();
    }

    static void TearDownTestSuite()
    {
        delete network;
        delete server;
        network = nullptr;
        server = nullptr;
    }

    // Runs before each test: a fatal failure here makes gtest skip the test's body, so a server
    // that did not start gives one clear error instead of a wait for each call.
    void SetUp() override { ASSERT_TRUE(server->isListening()) << server->error().toStdString(); }

    // Sends one request and waits for it while events are processed. HTTP errors are not failures
    // here: 401, 404 and 405 come back in status for the test to judge, and status is 0 when no
    // HTTP answer came.
    static Reply call(
        const QByteArray& method, const QString& path, const QJsonObject& params = {}, const QString& token = QString())
    {
        QUrl url(server->baseUrl() + path);
        QByteArray body;
        if (method == "GET") {
            QUrlQuery query;
            // A query holds text only, so each value is turned into its text form, a number 11
            // into "11". Parameters of a GET therefore have to be plain values, not arrays or
            // objects.
            for (auto it = params.begin(); it != params.end(); ++it)
                query.addQueryItem(it.key(), it.value().toVariant().toString());
            url.setQuery(query);
        } else {
            body = QJsonDocument(params).toJson(QJsonDocument::Compact);
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // The test is for null, not for empty: the default argument sends no Authorization header
        // at all, while an empty but non-null token would still send one.
        if (!token.isNull())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* raw = network->sendCustomRequest(request, method, body);
        std::unique_ptr<QNetworkReply> reply(raw);
        // A non-fatal check, since ASSERT_TRUE returns without a value and cannot stand in a
        // function that returns a Reply. After a timeout the lines below still run and hand back
        // what there is.
        EXPECT_TRUE(TestEnv::waitFor([raw] { return raw->isFinished(); }, 30000)) << path.toStdString();
        Reply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out.body, &error);
        // Both conditions are needed: a top-level array parses without an error, yet it is not the
        // envelope.
        out.isJson = error.error == QJsonParseError::NoError && doc.isObject();
        out.json = doc.object();
        return out;
    }

    // A fresh picture-code number; the server keeps one code per number.
    static QString freshNum()
    {
        // Lives as long as the process, so no two tests get the same number: the first call gives
        // 1700000000000.1, the next 1700000000000.2.
        static int counter = 0;
        return QStringLiteral("1700000000000.%1").arg(++counter);
    }

    // Asks for a picture code and reads the digits from the server's console.
    static QString pictureCode(const QString& num, Reply* reply = nullptr)
    {
        // Taken before the request, because the server may print the code before its reply is read
        // here. Counting afterwards could step over the line.
        const int from = server->lineCount();
        const Reply r = call("GET", "/api/Member/GetNewCode", { { "num", num } });
        if (reply)
            *reply = r;
        // The number is escaped because its dot would otherwise match any character. For
        // 1700000000000.1 the pattern also asks for " code=" right after the 1, so the line of
        // 1700000000000.10 does not match.
        const QRegularExpression printed(
            QStringLiteral(R"(^\[picture code\] num=%1 code=(\d+)$)").arg(QRegularExpression::escape(num)));
        const auto match = server->waitForLine(printed, 5000, from);
        // Empty when the line did not come within 5 seconds, so a caller that needs the code has
        // to check it.
        return match ? match->captured(1) : QString();
    }

    // Only sends the form and judges nothing, so the same helper serves the sign-ins that have to
    // be refused.
    static Reply signIn(const QString& account, const QString& password, const QString& num, const QString& code)
    {
        return call("POST", "/api/Member/NewLogin",
            { { "type", 11 }, { "account", account }, { "password", password }, { "num", num }, { "code", code },
                { "osRegister", "mac-official" } });
    }

    // Signs in with the printed picture code and returns the token.
    static QString tokenFor(const QString& account, const QString& password)
    {
        // A code is good only with the number it was asked for, so both calls use the same num.
        // Signing in again ends the account's earlier session, so a test takes its own token here
        // and does not keep one from another test.
        const QString num = freshNum();
        const Reply r = signIn(account, password, num, pictureCode(num));
        EXPECT_TRUE(r.succeeded()) << r.body.toStdString();
        return r.result()["token"].toString();
    }

    static DevServerProcess* server;
    static QNetworkAccessManager* network;
};

DevServerProcess* DevServerCalls::server = nullptr;
QNetworkAccessManager* DevServerCalls::network = nullptr;

// Each case must answer with the same three fields, whatever its outcome. A refused sign-in still
// has status 200 and says no through isSucceed, while a wrong method gives 405 and an unknown path
// 404.
TEST_F(DevServerCalls, EveryReplyIsTheEnvelope)
{
    struct Case {
        QByteArray method;
        QString path;
        QJsonObject params;
        int status;
        bool succeeds;
        QJsonValue::Type result;
    };
    // Some paths are spelled in lower case on purpose of the check: getnewcode has to answer here
    // and GetNewCode has to answer in pictureCode(), so the server may not tell the two apart.
    const Case cases[] = {
        { "GET", "/api/LinkUs", {}, 200, true, QJsonValue::Array },
        { "GET", "/api/sysversion/getversion", {}, 200, true, QJsonValue::Object },
        { "GET", "/api/banner/getlist", {}, 200, true, QJsonValue::Array },
        { "GET", "/api/SysConfig/GetSysSwitch", {}, 200, true, QJsonValue::Object },
        { "GET", "/api/language/getlist", {}, 200, true, QJsonValue::Array },
        { "GET", "/api/member/getnewcode", { { "num", freshNum() } }, 200, true, QJsonValue::String },
        { "POST", "/api/Member/NewLogin", { { "type", 11 }, { "account", "demo" } }, 200, false, QJsonValue::Null },
        { "POST", "/api/Member/NewLogin", { { "account", "demo" } }, 200, false, QJsonValue::Null },
        { "POST", "/api/LinkUs", {}, 405, false, QJsonValue::Null },
        { "GET", "/api/Nothing/Here", {}, 404, false, QJsonValue::Null },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + c.path.toStdString());
        const Reply r = call(c.method, c.path, c.params);
        EXPECT_EQ(r.status, c.status);
        // Fatal, because the checks below would otherwise read an empty object and report several
        // errors for one cause.
        ASSERT_TRUE(r.isJson) << r.body.toStdString();
        EXPECT_TRUE(r.json.value("isSucceed").isBool());
        EXPECT_TRUE(r.json.value("message").isString());
        // A refusal must carry result with the value null. A missing field would read as
        // Undefined, which is a different type from Null in the comparison below.
        ASSERT_TRUE(r.json.contains("result"));
        EXPECT_EQ(r.succeeded(), c.succeeds);
        EXPECT_EQ(r.result().type(), c.result);
        if (!c.succeeds) {
            EXPECT_FALSE(r.message().isEmpty());
        }
    }
    // An unknown call is named in the message the program shows.
    EXPECT_TRUE(call("GET", "/api/Nothing/Here").message().contains("/api/Nothing/Here"));
}

// The order of the attempts matters: three refused sign-ins come first and the same code must
// still work after them. Only the sign-in that succeeds uses it up.
TEST_F(DevServerCalls, PasswordSignInNeedsThePrintedPictureCode)
{
    const QString num = freshNum();
    const QString code = pictureCode(num);
    ASSERT_FALSE(code.isEmpty());
    // Has to differ from the printed code whatever that is: a printed 0000 gives 1111, and 5831
    // gives 0000.
    const QString wrongCode = code == "0000" ? "1111" : "0000";

    EXPECT_EQ(signIn("demo", "demo1234", num, wrongCode).message(), "图形验证码错误");
    // The right digits under a number no code was asked for are refused like wrong digits, so a
    // code cannot be carried over to another number.
    EXPECT_EQ(signIn("demo", "demo1234", freshNum(), code).message(), "图形验证码错误");
    // The message now speaks of the account or password, which shows that the picture code itself
    // was accepted.
    EXPECT_EQ(signIn("demo", "wrong-password", num, code).message(), "账号或密码错误");

    const Reply ok = signIn("demo", "demo1234", num, code);
    ASSERT_TRUE(ok.succeeded()) << ok.body.toStdString();
    const QString token = ok.result()["token"].toString();
    ASSERT_FALSE(token.isEmpty());
    // The code is used up by the sign-in that succeeded.
    EXPECT_EQ(signIn("demo", "demo1234", num, code).message(), "图形验证码错误");

    const Reply info = call("GET", "/api/Member/getuserinfo", {}, token);
    ASSERT_TRUE(info.succeeded()) << info.body.toStdString();
    EXPECT_EQ(info.result()["account"].toString(), "demo");
    EXPECT_EQ(info.result()["id"].toString(), ok.result()["id"].toString());
    // Addresses in the record point back at this server.
    EXPECT_TRUE(info.result()["avatar"].toString().startsWith(server->baseUrl() + "/static/"));
}

// Tries both ways of having no session: a token the server never gave out, and no Authorization
// header. A token replaced by a later sign-in is a different case, with status 200.
TEST_F(DevServerCalls, CallsOfASignedInUserWithoutAKnownTokenGet401)
{
    const QString paths[] = { "/api/Member/getuserinfo", "/api/SecretKey/GetDefaultList", "/api/SecretKey/GetToken" };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(call("GET", path, {}, "no-such-token").status, 401);
        EXPECT_EQ(call("GET", path).status, 401);
    }
}

TEST_F(DevServerCalls, SigningInElsewhereEndsTheFirstSession)
{
    const QString first = tokenFor("tester", "test1234");
    // Proves that the first token worked, so its refusal further down can only come from the
    // second sign-in.
    ASSERT_TRUE(call("GET", "/api/Member/getuserinfo", {}, first).succeeded());
    const QString second = tokenFor("tester", "test1234");
    ASSERT_NE(first, second);

    // A replaced token gets the envelope with a message for the user, not the 401 of an unknown
    // token. A change that merges the two cases would lose that message.
    const Reply stale = call("GET", "/api/Member/getuserinfo", {}, first);
    EXPECT_EQ(stale.status, 200);
    EXPECT_FALSE(stale.succeeded());
    EXPECT_TRUE(stale.message().contains("其他设备登录")) << stale.message().toStdString();
    EXPECT_TRUE(call("GET", "/api/Member/getuserinfo", {}, second).succeeded());
}

TEST_F(DevServerCalls, PictureCodeIsAPngPicture)
{
    // Takes the whole reply through the out parameter, since pictureCode() itself returns only the
    // digits from the console.
    Reply reply;
    ASSERT_FALSE(pictureCode(freshNum(), &reply).isEmpty());
    const std::optional<QByteArray> png = AESCode::base64DecodeStrict(reply.result().toString());
    ASSERT_TRUE(png.has_value());
    // The eight bytes of the PNG signature. None of them is zero, so the comparison with a C
    // string covers them all.
    EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(*png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), image.height());
}

TEST_F(DevServerCalls, ServiceKeysDecryptUnderTheBuildKey)
{
    // The server has to encrypt under the same key and initialization vector as this build holds,
    // or the decrypted texts below lose their prefix.
    const Endpoints build = Endpoints::fromBuild();
    const QString token = tokenFor("demo", "demo1234");

    const Reply nodes = call("GET", "/api/SecretKey/GetDefaultList", {}, token);
    ASSERT_TRUE(nodes.succeeded()) << nodes.body.toStdString();
    // This field stands beside result in the envelope, so it is read from the whole object.
    EXPECT_TRUE(nodes.json.value("local").isDouble());
    const QJsonArray list = nodes.result().toArray();
    // Without this an empty list would pass, as the loop would check nothing.
    ASSERT_FALSE(list.isEmpty());
    for (const QJsonValue& node : list) {
        const QString sent = node["key"].toString();
        const QString plain = AESCode::decrypt(sent, build.aesKey, build.aesIv);
        EXPECT_TRUE(plain.startsWith("dev-speech-key-")) << sent.toStdString();
        EXPECT_FALSE(sent.contains(plain));
    }

    const Reply speech = call("GET", "/api/SecretKey/GetToken", {}, token);
    ASSERT_TRUE(speech.succeeded()) << speech.body.toStdString();
    EXPECT_TRUE(
        AESCode::decrypt(speech.result()["key"].toString(), build.aesKey, build.aesIv).startsWith("dev-speech-token-"));
    // Under another key the text does not come out.
    EXPECT_FALSE(AESCode::decrypt(speech.result()["key"].toString(), QByteArray(32, 'x'), build.aesIv)
                     .startsWith("dev-speech-token-"));
}

TEST_F(DevServerCalls, SupportCallsAnswerTheConfigurationTheUploadAndTheFeedback)
{
    const Reply contact = call("GET", "/api/sysconfig/getbycode", { { "code", "CONTACT" } });
    ASSERT_TRUE(contact.succeeded()) << contact.body.toStdString();
    EXPECT_EQ(contact.result().toArray().size(), 5) << "four business contacts, then customer service";
    const Reply site = call("GET", "/api/sysconfig/getbycode", { { "code", "WEBSITE" } });
    ASSERT_EQ(site.result().toArray().size(), 1);
    EXPECT_TRUE(site.result()[0]["value"].toString().startsWith(server->baseUrl()));

    const QString token = tokenFor("tester", "test1234");
    // Width and height differ, so a picture that came back turned or replaced by a square one
    // would show in the size check.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // The buffer writes into jpeg, which has to hold the whole picture before setBody() takes it.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(
        QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"file\"; filename=\"file.jpeg\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/jpeg"));
    file.setBody(jpeg);
    multi->append(file);
    // Built by hand because call() sends JSON. No content type is set on the request: the network
    // manager writes the multipart one itself, with the boundary of multi.
    QNetworkRequest request(QUrl(server->baseUrl() + "/api/Upload/UploadFileForAsset"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    std::unique_ptr<QNetworkReply> upload(network->post(request, multi));
    // The parts are read while the upload runs, so multi must live as long as the reply. As its
    // child it is deleted together with it.
    multi->setParent(upload.get());
    ASSERT_TRUE(TestEnv::waitFor([&] { return upload->isFinished(); }, 30000));
    const QJsonObject uploaded = QJsonDocument::fromJson(upload->readAll()).object();
    // Going through the text form accepts isSucceed both as the boolean true and as the string
    // "true".
    ASSERT_EQ(uploaded.value("isSucceed").toVariant().toString(), "true");
    const QString address = uploaded.value("result").toString();
    ASSERT_TRUE(address.startsWith(server->baseUrl() + "/uploads/")) << address.toStdString();
    // Sent without a token, so the address of an uploaded picture has to open for anyone who has
    // it.
    std::unique_ptr<QNetworkReply> back(network->get(QNetworkRequest(QUrl(address))));
    ASSERT_TRUE(TestEnv::waitFor([&] { return back->isFinished(); }, 30000));
    // Only the size is compared, as JPEG does not keep exact pixel values.
    EXPECT_EQ(QImage::fromData(back->readAll()).size(), QSize(32, 24));

    // The token is good here, so the refusal is due to the empty content.
    EXPECT_FALSE(call("POST", "/api/message/AddMessage", { { "content", "" }, { "mobile", "1" } }, token).succeeded());
    const int from = server->lineCount();
    const Reply sent = call("POST", "/api/message/AddMessage",
        { { "content", "字幕偶尔延迟" }, { "mobile", "a@b.c" }, { "imageUrl", address } }, token);
    ASSERT_TRUE(sent.succeeded()) << sent.body.toStdString();
    // The printed line must hold the text, the contact and the picture's address in this order.
    // The dots in the contact and in the address are escaped to match only themselves.
    EXPECT_TRUE(
        server->waitForLine(QRegularExpression(QStringLiteral("^\\[feedback\\] .*字幕偶尔延迟.*a@b\\.c picture ")
                                + QRegularExpression::escape(address)),
            5000, from));
    EXPECT_EQ(call("POST", "/api/message/AddMessage", { { "content", "x" }, { "mobile", "1" } }).status, 401);
}

TEST_F(DevServerCalls, NodeChoicesOfTheSettingsWindowComeWithEncryptedKeys)
{
    const Endpoints build = Endpoints::fromBuild();
    const QString token = tokenFor("demo", "demo1234");
    EXPECT_EQ(call("GET", "/api/SecretKey/GetList").status, 401);
    const Reply nodes = call("GET", "/api/SecretKey/GetList", {}, token);
    ASSERT_TRUE(nodes.succeeded()) << nodes.body.toStdString();
    int superPrecision = 0;
    for (const QJsonValue& node : nodes.result().toArray()) {
        // toInt() gives 0 for a missing field too, so a node without isHeight is counted here.
        if (node["isHeight"].toInt() == 0)
            ++superPrecision;
        EXPECT_FALSE(node["name"].toString().isEmpty());
        EXPECT_TRUE(AESCode::decrypt(node["key"].toString(), build.aesKey, build.aesIv).startsWith("dev-speech-key-"));
    }
    // At least two such nodes also means that the list was not empty and the checks in the loop
    // ran.
    EXPECT_GE(superPrecision, 2);
}

}
