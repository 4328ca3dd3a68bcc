/*
 * Generates its pictures and pages from the name in the address, without reading files. Both
 * prefix routes cut the prefix off the path, test the rest with plainName() and answer 404 if it
 * fails.
 */
#include "StaticRoutes.h"

#include "PlaceholderImage.h"
#include "Router.h"

#include <QRegularExpression>

namespace {
using Access = Router::Access;

// Accepts 1 to 64 ASCII letters, digits, underscores or hyphens. Slashes and dots fail, so a
// nested path never reaches the generators.
bool plainName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

// The title fills both places marked %1. Title and text are escaped here, so callers pass plain
// text; passing escaped text would show the entities.
QByteArray page(const QString& title, const QString& text)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body style=\"font-family:sans-serif;margin:40px\"><h1>%1</h1><p>%2</p></body></html>")
        .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
        .toUtf8();
}
}

void StaticRoutes::install(Router& router)
{
    router.addPrefix("GET", "/static/", Access::Public, [](RequestContext& c) {
        QString name = c.request.path.mid(int(QStringLiteral("/static/").size()));
        if (!name.endsWith(QStringLiteral(".png")))
            return HttpResponse::bytes("Not Found", "text/plain; charset=utf-8", 404);
        // The suffix has to go before the check, as the pattern allows no dot: "cat.png" is tested
        // and drawn as "cat".
        name.chop(4);
        if (!plainName(name))
            return HttpResponse::bytes("Not Found", "text/plain; charset=utf-8", 404);
        return HttpResponse::bytes(PlaceholderImage::png(name), "image/png");
    });
    router.addPrefix("GET", "/pages/", Access::Public, [](RequestContext& c) {
        const QString name = c.request.path.mid(int(QStringLiteral("/pages/").size()));
        if (!plainName(name))
            return HttpResponse::bytes("Not Found", "text/plain; charset=utf-8", 404);
        return HttpResponse::bytes(
            page(name, QStringLiteral("这是本地开发服务器提供的示例页面。")), "text/html; charset=utf-8");
    });
    router.add("GET", "/", Access::Public, [](RequestContext&) {
        return HttpResponse::bytes(page(QStringLiteral("Corvel development server"),
                                       QStringLiteral("Local development tooling, not part of the product. "
                                                      "See devserver/README.md.")),
            "text/html; charset=utf-8");
    });
}
