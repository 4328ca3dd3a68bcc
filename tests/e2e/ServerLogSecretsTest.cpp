// Every reply of the development server that the program logs passes the
// log's masking: none of the secrets the server handed out (the sign-in
// token, the operator's recognition keys, the speech token, the service
// nodes' keys, encrypted or not) shows in a logged line.

#include "DevServerProcess.h"
#include "LiveE2e.h"
#include "network/FNetworkTool.h"
#include "platform/core/AESCode.h"
#include "platform/core/Defaults.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "records/UserSession.h"
#include "support/OwnNetwork.h"
#include "support/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Values the test itself counts as secret: those under these names, also
// inside JSON texts nested in a reply.
void collectSecrets(const QJsonValue& value, QSet<QString>& out)
{
    static const QStringList names = { "token", "key", "asr_key", "password", "secret" };
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (names.contains(it.key().toLower()) && it.value().isString() && !it.value().toString().isEmpty())
                out.insert(it.value().toString());
            else
                collectSecrets(it.value(), out);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectSecrets(item, out);
    } else if (value.isString()) {
        const QJsonDocument inner = QJsonDocument::fromJson(value.toString().toUtf8());
        if (inner.isObject())
            collectSecrets(inner.object(), out);
        else if (inner.isArray())
            collectSecrets(inner.array(), out);
    }
}

}

TEST(ServerLogSecrets, NoSecretTheServerHandsOutReachesTheLog)
{
    DevServerProcess server({ "--fixed-code", "2468" });
    ASSERT_TRUE(server.isListening()) << server.error().toStdString();
    TestEnv::wipeDefaults();
    Defaults defaults;
    OwnNetwork own(defaults);
    LiveE2e::aimAtServer(own.endpoints, server);

    QStringList lines;
    Log::setCapture([&](const QString& line) { lines << line; });
    QSet<QString> secrets;
    // Replies are read for secrets where the server hands some out; the
    // others (a contact entry's "key" names its kind) are logged all the same.
    auto call = [&](const QString& method, const QString& path, const QJsonObject& params, bool handsOutSecrets) {
        bool done = false;
        Json reply;
        own.network.request(path, method, params, [&](FResponseStatus, const Json& json, const QString&) {
            reply = json;
            done = true;
        });
        EXPECT_TRUE(TestEnv::waitFor([&] { return done; }, 30000)) << path.toStdString();
        if (handsOutSecrets)
            collectSecrets(reply.value(), secrets);
        return reply;
    };

    const Json signIn = call("POST", "/api/Member/NewLogin",
        { { "type", 11 }, { "account", "demo" }, { "password", "demo1234" }, { "num", "1700000000000.7" },
            { "code", "2468" } },
        true);
    const QString token = signIn["result"]["token"].string();
    ASSERT_FALSE(token.isEmpty());
    own.users.signIn(token);

    const struct {
        const char* method;
        const char* path;
        QJsonObject params;
        bool handsOutSecrets;
    } calls[] = {
        { "GET", "/api/Member/getuserinfo", {}, true },
        { "GET", "/api/Member/GetORVToken", {}, true },
        { "GET", "/api/Member/GetORVToken", {}, true },
        { "GET", "/api/SecretKey/GetToken", {}, true },
        { "GET", "/api/SecretKey/GetDefaultList", {}, true },
        { "GET", "/api/SecretKey/GetList", {}, true },
        { "GET", "/api/SysConfig/GetSysSwitch", {}, false },
        { "GET", "/api/LinkUs", {}, false },
        { "GET", "/api/sysversion/getversion", {}, false },
        { "GET", "/api/banner/getlist", {}, false },
        { "GET", "/api/language/getlist", { { "type", 4 }, { "isOriginal", 1 } }, false },
        { "GET", "/api/Member/GetStudentCodeInfo", {}, false },
        { "GET", "/api/Member/GetStudentCodeUserList", { { "pageIndex", 1 }, { "pageSize", 10 } }, false },
        { "GET", "/api/sysconfig/getbycode", { { "code", "CONTACT" } }, false },
    };
    for (const auto& c : calls)
        call(c.method, c.path, c.params, c.handsOutSecrets);
    own.users.signOut(SignOutReason::userChoice);
    TestEnv::spin(300);
    Log::setCapture(nullptr);

    // What the server sent encrypted is as secret as what it decrypts to.
    const Endpoints build = Endpoints::fromBuild();
    for (const QString& secret : QSet<QString>(secrets)) {
        const QString plain = AESCode::decrypt(secret, build.aesKey, build.aesIv);
        if (!plain.isEmpty())
            secrets.insert(plain);
    }
    const QString all = lines.join(u'\n');
    ASSERT_TRUE(all.contains("GetORVToken")) << "the replies were logged";
    ASSERT_TRUE(secrets.contains(token));
    EXPECT_GE(secrets.size(), 5) << "token, two recognition keys, the speech key and node keys";
    int recognitionKeys = 0;
    for (const QString& secret : secrets) {
        if (secret.startsWith("dev-asr-"))
            ++recognitionKeys;
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
    EXPECT_EQ(recognitionKeys, 2);
}
