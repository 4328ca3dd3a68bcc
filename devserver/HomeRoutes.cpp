/*
 * Answers the home calls from the seed data in DevState. The handlers look their section up on
 * each request and send it on, with node keys and the speech token encrypted by DevCrypto first.
 * They hold references to the state and the crypto object, so both must outlive the router's
 * handlers.
 */
#include "HomeRoutes.h"

#include "DevCrypto.h"
#include "DevState.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {
using Access = Router::Access;

// The seeded node list with every plain "key" replaced by its ciphertext.
QJsonArray encryptedNodes(const QJsonArray& nodes, const DevCrypto& crypto)
{
    QJsonArray out;
    for (const QJsonValue& v : nodes) {
        // toObject() gives a copy, so the seed keeps its plain keys and the next call does not
        // encrypt them twice.
        QJsonObject node = v.toObject();
        node.insert("key", crypto.encrypt(node.value("key").toString()));
        out.append(node);
    }
    return out;
}

QString randomHex(int bytes)
{
    // Each byte becomes two hex digits, so randomHex(16) gives 32 characters.
    QByteArray raw(bytes, '\0');
    for (char& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}
}

void HomeRoutes::install(Router& router, DevState& state, const DevCrypto& crypto)
{
    // A seed value that is missing or not an array becomes an empty list rather than an error.
    router.add("GET", "/api/LinkUs", Access::Public,
        [&state](RequestContext& c) { return HttpResponse::ok(c.expand(state.seedValue("contacts").toArray())); });
    router.add("GET", "/api/sysversion/getversion", Access::Public,
        [&state](RequestContext& c) { return HttpResponse::ok(c.expand(state.seedSection("version"))); });
    router.add("GET", "/api/banner/getlist", Access::Public,
        [&state](RequestContext& c) { return HttpResponse::ok(c.expand(state.seedValue("banners").toArray())); });
    router.add("GET", "/api/SysConfig/GetSysSwitch", Access::Public,
        [&state](RequestContext&) { return HttpResponse::ok(state.seedSection("switches")); });
    router.add("GET", "/api/language/getlist", Access::Public, [&state](RequestContext& c) {
        const QJsonObject lists = state.seedSection("languages");
        const QString type = c.request.param("type");
        // A type without a list of its own, or no type at all, gets the "default" list; if that is
        // missing too, the reply is an empty array.
        const QJsonValue list = lists.contains(type) ? lists.value(type) : lists.value("default");
        return HttpResponse::ok(list.toArray());
    });
    router.add("GET", "/api/SecretKey/GetDefaultList", Access::User, [&state, &crypto](RequestContext&) {
        const QJsonObject nodes = state.seedSection("serviceNodes");
        QJsonObject extra;
        extra.insert("local", nodes.value("local").toInt());
        return HttpResponse::ok(encryptedNodes(nodes.value("list").toArray(), crypto), extra);
    });
    router.add("GET", "/api/SecretKey/GetToken", Access::User, [&state, &crypto](RequestContext&) {
        const QJsonObject speech = state.seedSection("speechToken");
        QJsonObject result;
        // The token differs on each call: the prefix and 32 random hex digits are joined and then
        // encrypted as one text. The area goes out in plain form.
        result.insert("key",
            crypto.encrypt(speech.value("prefix").toString(QStringLiteral("dev-speech-token-")) + randomHex(16)));
        result.insert("area", speech.value("area").toString());
        return HttpResponse::ok(result);
    });
}
