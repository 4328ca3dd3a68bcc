/*
 * Answers how many users bound the caller's card, lists them in pages and serves the invitation
 * page. Both card calls build the full list anew from the seed and the live accounts, so the count
 * and the pages follow the same rule. The handlers keep a reference to the state, which must
 * outlive the router.
 */
#include "InviteRoutes.h"

#include "DevState.h"
#include "Router.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
using Access = Router::Access;

// Everyone who bound the user's card: the seeded invitees of that card
// first, then the accounts of this server that bound it, as
// {"account", "bindStudentCodeTime"}.
QJsonArray invitees(const DevState& state, const DevUser& user)
{
    // A card without seeded invitees yields an empty array here, and the bound accounts are still
    // added.
    QJsonArray out = state.seedSection("invitees").value(user.myStudentCode).toArray();
    for (const DevUser* bound : state.usersBoundTo(user.myStudentCode))
        out.append(QJsonObject { { "account", bound->account }, { "bindStudentCodeTime", "2026-01-01 00:00:00" } });
    return out;
}

// An absent parameter, text that is no integer, zero and negative numbers all give the fallback.
int positiveParam(const HttpRequest& request, const QString& name, int fallback)
{
    bool ok = false;
    const int value = request.param(name).toInt(&ok);
    return ok && value > 0 ? value : fallback;
}
}

void InviteRoutes::install(Router& router, DevState& state)
{
    router.add("GET", "/api/Member/GetStudentCodeInfo", Access::User, [&state](RequestContext& c) {
        DevUser* user = state.user(c.userId);
        if (!user)
            return HttpResponse::unauthorized();
        return HttpResponse::ok(
            QJsonObject { { "childCount", invitees(state, *user).size() }, { "studentCode", user->myStudentCode } });
    });
    router.add("GET", "/api/Member/GetStudentCodeUserList", Access::User, [&state](RequestContext& c) {
        DevUser* user = state.user(c.userId);
        if (!user)
            return HttpResponse::unauthorized();
        const QJsonArray all = invitees(state, *user);
        const int pageIndex = positiveParam(c.request, "pageIndex", 1);
        // The cap bounds the size of one reply.
        const int pageSize = std::min(positiveParam(c.request, "pageSize", 100), 1000);
        QJsonArray items;
        // The index is widened before the multiplication. With 250 entries, page 3 of 100 starts
        // at 200 and takes 50; a page past the end stays empty.
        for (qsizetype i = qsizetype(pageIndex - 1) * pageSize; i < all.size() && items.size() < pageSize; ++i)
            items.append(all.at(i));
        // Rounds up: 250 entries at 100 a page give 349 / 100 = 3, and an empty list gives 0.
        const qsizetype pages = (all.size() + pageSize - 1) / pageSize;
        // "totalCoues" is the key the client reads.
        return HttpResponse::ok(
            QJsonObject { { "items", items }, { "totalCoues", all.size() }, { "totalPages", pages } });
    });
    router.addPrefix("GET", "/h5/", Access::Public, [](RequestContext&) {
        return HttpResponse::bytes(
            QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>学霸卡邀请</title></head>"
                           "<body style=\"font-family:sans-serif;margin:40px\"><h1>学霸卡邀请</h1>"
                           "<p>本地开发服务器的示例页面：注册后在“学霸卡”页输入好友的学霸卡号。</p></body></html>")
                .toUtf8(),
            "text/html; charset=utf-8");
    });
}
