#pragma once

#include <QString>

struct Endpoints;

// Built-in addresses and contact values of the home window.
namespace HomeLinks {
// Host of the product web site, shown and copied without a scheme.
QString siteHost();
// The product web site as a plain http address.
QString siteURL();
// The page that shows a user's shared live subtitles, on the host of the
// share service; "?id=<userId>" follows.
QString sharePageURL(const Endpoints& endpoints);
// Customer-service WeChat ids quoted in the help texts.
QString serviceWeChat();
QString softwareWeChat();
}
