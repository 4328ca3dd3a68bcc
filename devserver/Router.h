#pragma once

#include "HttpResponse.h"
#include "RequestContext.h"

#include <QList>
#include <functional>
#include <optional>

// The route table. Paths match without regard to case (the client spells
// "/api/Member/..." and "/api/member/..." alike). A route that needs a user
// is answered by the authenticator first: 401 for a missing or unknown
// token, or its own reply for a token that was replaced elsewhere.
class Router {
public:
    enum class Access { Public, User };
    using Handler = std::function<HttpResponse(RequestContext&)>;
    // Returns a reply that ends the call, or nothing with *userId filled.
    using Authenticator = std::function<std::optional<HttpResponse>(const HttpRequest&, QString* userId)>;

    void setAuthenticator(Authenticator authenticator);
    void add(const QByteArray& method, const QString& path, Access access, Handler handler);
    // Matches every path that starts with prefix.
    void addPrefix(const QByteArray& method, const QString& prefix, Access access, Handler handler);

    HttpResponse dispatch(const HttpRequest& request, const QString& baseUrl) const;

private:
    struct Route {
        QByteArray method;
        QString path;
        bool prefix;
        Access access;
        Handler handler;
    };
    QList<Route> m_routes;
    Authenticator m_authenticator;
};
