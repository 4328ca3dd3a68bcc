/*
 * Checks that the typed API classes turn their arguments into the right HTTP request and pass the
 * outcome back. A table pairs each call with the method, path, query and body the server should
 * see, and one test runs the rows in turn against the fixture's peer, which answers with a success
 * envelope. The peer is cleared before each row, so what it recorded belongs to that row alone. A
 * second test covers what the asset upload hands back when the reply holds no usable address.
 */
#include "NetworkFixture.h"
#include "network/FNetworkTool.h"
#include "network/api/AccountApi.h"
#include "network/api/DocumentApi.h"
#include "network/api/HomeApi.h"
#include "network/api/InviteApi.h"
#include "network/api/LanguageListRequest.h"
#include "network/api/PictureApi.h"
#include "network/api/SettingsApi.h"
#include "network/api/SpeechTokenApi.h"
#include "network/api/SupportApi.h"
#include "support/Envelope.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

namespace {

using Send = std::function<void(FNetworkTool&, FCompletion)>;
using Query = QList<QPair<QString, QString>>;

// One typed call and what must reach the server for it.
struct ApiCase {
    const char* name;
    Send send;
    QByteArray method;
    QString path;
    // The test compares this as a list, so the same items in another order fail the row.
    Query query; // the query items, in order
    QJsonObject body; // the JSON body of a POST call
    // When set, the test looks for multipart parts and does not compare the body, so such a row
    // says nothing about the file's content.
    bool multipart = false;
};

// The empty body given here is not compared; for GET rows the test checks instead that the request
// carried no body at all.
ApiCase get(const char* name, Send send, const QString& path, const Query& query = {})
{
    return ApiCase { name, std::move(send), "GET", path, query, QJsonObject(), false };
}

ApiCase post(const char* name, Send send, const QString& path, const QJsonObject& body)
{
    return ApiCase { name, std::move(send), "POST", path, Query(), body, false };
}

// An upload is a POST whose parameters travel in the query, because the body is taken up by the
// file. The last field sends the row to the multipart check.
ApiCase upload(const char* name, Send send, const QString& path, const Query& query = {})
{
    return ApiCase { name, std::move(send), "POST", path, query, QJsonObject(), true };
}

// The constructor leaves the pixels uninitialised, so the fill is needed to give each run the same
// picture.
QImage smallPicture()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// Builds the rows without sending anything; each lambda runs later, when the test hands it the
// network and a completion. To cover a new typed call, add a row here.
QList<ApiCase> apiCases()
{
    // The lambdas capture this object by value, since they run after this function has returned.
    const QJsonObject login { { "account", "alice" }, { "password", "pw" } };
    return {
        get("account.getNewCode",
            [](FNetworkTool& n, FCompletion c) {
                AccountApi::getNewCode(n, { { "num", "12" } }, c);
            },
            "/api/Member/GetNewCode", { { "num", "12" } }),
        get("account.sendCode",
            [](FNetworkTool& n, FCompletion c) {
                // The parameters are given as mobile, country but expected as country, mobile:
                // QJsonObject keeps its keys sorted, and the query follows that order.
                AccountApi::sendCode(n, { { "mobile", "138" }, { "country", "86" } }, c);
            },
            "/api/Member/sendcode", { { "country", "86" }, { "mobile", "138" } }),
        get("account.sendEmail",
            [](FNetworkTool& n, FCompletion c) {
                AccountApi::sendEmail(n, { { "email", "a@b.cn" } }, c);
            },
            "/api/Member/SendEmail", { { "email", "a@b.cn" } }),
        post(
            "account.newLogin", [login](FNetworkTool& n, FCompletion c) { AccountApi::newLogin(n, login, c); },
            "/api/Member/NewLogin", login),
        post(
            "account.registerAccount",
            [login](FNetworkTool& n, FCompletion c) { AccountApi::registerAccount(n, login, c); },
            "/api/Member/Regiest", login),
        post(
            "account.registerMobile",
            [login](FNetworkTool& n, FCompletion c) { AccountApi::registerMobile(n, login, c); },
            "/api/Member/MobileRegiest", login),
        post(
            "account.forgetPassword",
            [login](FNetworkTool& n, FCompletion c) { AccountApi::forgetPassword(n, login, c); },
            "/api/Member/forgetpassword", login),
        get(
            "account.userInfo", [](FNetworkTool& n, FCompletion c) { AccountApi::userInfo(n, c); },
            "/api/Member/getuserinfo"),
        get("account.bindInvitationCode",
            [](FNetworkTool& n, FCompletion c) { AccountApi::bindInvitationCode(n, "X1 2&3", c); },
            "/api/InvitationCode/UserCode", { { "code", "X1 2&3" } }),
        get(
            "account.deleteAccount", [](FNetworkTool& n, FCompletion c) { AccountApi::deleteAccount(n, c); },
            "/api/member/offuser"),
        get(
            "home.version", [](FNetworkTool& n, FCompletion c) { HomeApi::version(n, c); },
            "/api/sysversion/getversion"),
        get(
            "home.defaultNodeList", [](FNetworkTool& n, FCompletion c) { HomeApi::defaultNodeList(n, c); },
            "/api/SecretKey/GetDefaultList"),
        get(
            "home.bannerList", [](FNetworkTool& n, FCompletion c) { HomeApi::bannerList(n, c); },
            "/api/banner/getlist"),
        get(
            "home.sysSwitch", [](FNetworkTool& n, FCompletion c) { HomeApi::sysSwitch(n, c); },
            "/api/SysConfig/GetSysSwitch"),
        get(
            "home.contactList",
            [](FNetworkTool& n, FCompletion c) {
                // This call reports a list of models where the table needs a plain completion, so
                // the lambda adapts it. It passes success itself, which means the status check in
                // this row shows that the callback ran, not what the reply was judged to be.
                HomeApi::contactList(n, &n,
                    [c](bool, const QList<ContactServiceModel>&) { c(FResponseStatus::success, Json(), QString()); });
            },
            "/api/LinkUs"),
        get(
            "invite.studyCardInfo", [](FNetworkTool& n, FCompletion c) { InviteApi::studyCardInfo(n, c); },
            "/api/Member/GetStudentCodeInfo"),
        get("invite.studyCardUsers", [](FNetworkTool& n, FCompletion c) { InviteApi::studyCardUsers(n, 3, 20, c); },
            "/api/Member/GetStudentCodeUserList", { { "pageIndex", "3" }, { "pageSize", "20" } }),
        post(
            "support.addMessage",
            [](FNetworkTool& n, FCompletion c) {
                SupportApi::addMessage(n, { { "content", "hi" } }, c);
            },
            "/api/message/AddMessage", QJsonObject { { "content", "hi" } }),
        get("support.sysConfig", [](FNetworkTool& n, FCompletion c) { SupportApi::sysConfig(n, "WEBSITE", c); },
            "/api/sysconfig/getbycode", { { "code", "WEBSITE" } }),
        upload(
            "support.uploadAsset",
            [](FNetworkTool& n, FCompletion c) {
                // The adapter forwards status and message and drops the address, which has its own
                // test below.
                SupportApi::uploadAsset(
                    n, smallPicture(), [c](FResponseStatus s, const QString&, const QString& m) { c(s, Json(), m); });
            },
            "/api/Upload/UploadFileForAsset"),
        upload("document.upload",
            [](FNetworkTool& n, FCompletion c) {
                // The ampersand, space and hash would split the query or start a fragment if they
                // went out unescaped. The row expects them back intact after decoding, as "zh&x"
                // and "en #".
                DocumentApi::upload(n, "zh&x", "en #", "text", "a.txt", "text/plain", c);
            },
            "/api/Translation/DocumentUpload", { { "source", "zh&x" }, { "to", "en #" } }),
        get("document.status", [](FNetworkTool& n, FCompletion c) { DocumentApi::status(n, "job-7", c); },
            "/api/Translation/DocumentStatus", { { "id", "job-7" } }),
        upload("picture.translate",
            [](FNetworkTool& n, FCompletion c) { PictureApi::translate(n, smallPicture(), "auto", "z h", 0, c); },
            "/api/Translation/BaiduTanslation",
            { { "from", "auto" }, { "to", "z h" }, { "paste", "1" }, { "type", "5" } }),
        get("language.list", [](FNetworkTool& n, FCompletion c) { LanguageListRequest::fetch(n, 4, 1, c); },
            "/api/language/getlist", { { "isOriginal", "1" }, { "type", "4" } }),
        get(
            "settings.nodeList", [](FNetworkTool& n, FCompletion c) { SettingsApi::nodeList(n, c); },
            "/api/SecretKey/GetList"),
        get(
            "speech.serviceToken", [](FNetworkTool& n, FCompletion c) { SpeechTokenApi::serviceToken(n, c); },
            "/api/SecretKey/GetToken"),
        get(
            "speech.operatorToken", [](FNetworkTool& n, FCompletion c) { SpeechTokenApi::operatorToken(n, c); },
            "/api/Member/GetORVToken"),
    };
}

}

using ApiClientsTest = NetworkFixture;

// Rows run one after another on the same network object, each waiting for its completion before
// the next is sent, so a request can't be credited to the wrong row.
TEST_F(ApiClientsTest, EachTypedCallSendsItsMethodPathAndParametersAndCompletesOnce)
{
    for (const ApiCase& c : apiCases()) {
        SCOPED_TRACE(c.name);
        peer.clear();
        // A fallback is used rather than a reply scripted for the expected path, so a call to a
        // wrong path is still answered and shows up below as a path mismatch.
        peer.setFallback(ScriptedReply::json(TestReply::envelope(true, "ok")));
        CallResult result;
        c.send(*network, recorder(result));
        ASSERT_TRUE(TestEnv::waitFor([&] { return result.calls > 0; }, 30000));
        // The wait above ends at the first completion; these further 20 ms give a second one the
        // chance to arrive and be counted.
        TestEnv::spin(20);
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.status, FResponseStatus::success);
        // Stops the test here unless there is exactly one request, because first() must not be
        // called on an empty list.
        ASSERT_EQ(peer.requests().size(), 1);
        const RecordedRequest& request = peer.requests().first();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        Query query;
        // Decoding fully lets the table hold plain text: "X1%202%263" on the wire compares equal
        // to "X1 2&3".
        for (const auto& item : request.query.queryItems(QUrl::FullyDecoded))
            query.append(item);
        EXPECT_EQ(query, c.query);
        // Has to come before the POST branch, since uploads are POST calls too and their bodies
        // are not JSON objects.
        if (c.multipart) {
            EXPECT_FALSE(request.parts().isEmpty());
        } else if (c.method == "POST") {
            // Compares parsed objects, so key order and spacing in the body don't matter here.
            EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), c.body);
        } else {
            EXPECT_TRUE(request.body.isEmpty());
        }
    }
}

// A reply without a usable address is still a success, so a caller has to look at the address for
// emptiness and can't rely on the status.
TEST_F(ApiClientsTest, AssetUploadHandsBackTheAddressOrNoneWhenTheReplyHasNone)
{
    struct Case {
        const char* name;
        QJsonValue result;
        QString address;
    };
    // The third row wraps a valid address in an array: it must give no address, not the array's
    // first element. The last row passes an undefined value as the result.
    const QList<Case> cases = {
        { "address", "http://x/a.jpg", "http://x/a.jpg" },
        { "empty text", "", "" },
        { "not a text", QJsonArray { "http://x/a.jpg" }, "" },
        { "missing", QJsonValue(QJsonValue::Undefined), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.clear();
        peer.script("/api/Upload/UploadFileForAsset", ScriptedReply::json(TestReply::envelope(true, c.result)));
        int calls = 0;
        // Status and address start with values no row expects, so a callback that failed to
        // deliver them could not pass by chance.
        FResponseStatus status = FResponseStatus::failure;
        QString address = "unset";
        // The lambda writes to this iteration's locals by reference, so the wait below has to see
        // the callback before the iteration ends.
        SupportApi::uploadAsset(*network, smallPicture(), [&](FResponseStatus s, const QString& a, const QString&) {
            ++calls;
            status = s;
            address = a;
        });
        ASSERT_TRUE(TestEnv::waitFor([&] { return calls > 0; }, 30000));
        EXPECT_EQ(status, FResponseStatus::success);
        // QString compares null and empty as equal, so either form of "no address" passes.
        EXPECT_EQ(address, c.address);
    }
}
