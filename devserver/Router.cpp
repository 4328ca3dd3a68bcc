/*
 * Keeps routes in the order they were added and hands each request to the first one whose path and
 * method fit. A route for signed-in users runs its handler only after the authenticator has let
 * the request through.
 */
#include "Router.h"

void Router::setAuthenticator(Authenticator authenticator)
{
    m_authenticator = std::move(authenticator);
}

void Router::add(const QByteArray& method, const QString& path, Access access, Handler handler)
{
    // The path is lowered here because dispatch compares it with a lowered request path.
    m_routes.append({ method.toUpper(), path.toLower(), false, access, std::move(handler) });
}

void Router::addPrefix(const QByteArray& method, const QString& prefix, Access access, Handler handler)
{
    m_routes.append({ method.toUpper(), prefix.toLower(), true, access, std::move(handler) });
}

HttpResponse Router::dispatch(const HttpRequest& request, const QString& baseUrl) const
{
    const QString path = request.path.toLower();
    const Route* match = nullptr;
    bool pathKnown = false;
    for (const Route& route : m_routes) {
        const bool pathMatches = route.prefix ? path.startsWith(route.path) : path == route.path;
        if (!pathMatches)
            continue;
        // Remembers that the path exists under another method, which makes the answer 405 instead
        // of 404.
        pathKnown = true;
        if (route.method == request.method) {
            match = &route;
            break;
        }
    }
    if (!match) {
        if (pathKnown)
            return HttpResponse::fail(
                QStringLiteral("不支持的请求方法: %1").arg(QString::fromLatin1(request.method)), 405);
        return HttpResponse::fail(QStringLiteral("开发服务器没有这个接口: %1").arg(request.path), 404);
    }
    RequestContext context { request, QString(), baseUrl };
    if (match->access == Access::User) {
        // Without an authenticator nobody can be identified, so the call is refused.
        if (!m_authenticator)
            return HttpResponse::unauthorized();
        if (std::optional<HttpResponse> refusal = m_authenticator(request, &context.userId))
            return *refusal;
    }
    return match->handler(context);
}
