/*
 * Keeps the home window's fixed addresses and contact ids in one place; only the share page
 * depends on the endpoints passed in.
 */
#include "home/HomeLinks.h"

#include "platform/core/Endpoints.h"

#include <QUrl>

namespace HomeLinks {

QString siteHost()
{
    return QStringLiteral("www.corvel.cn");
}

QString siteURL()
{
    return QStringLiteral("http://") + siteHost();
}

QString sharePageURL(const Endpoints& endpoints)
{
    // The share service's host (from the build settings) serves the page.
    const QUrl share(endpoints.shareURL);
    QString host = share.host();
    // An empty or unparsable share address has no host, so the loopback address is used.
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    // QUrl reports a port that is not given as -1, and then nothing is appended.
    if (share.port() > 0)
        host += QStringLiteral(":") + QString::number(share.port());
    return QStringLiteral("http://") + host + QStringLiteral("/index");
}

QString serviceWeChat()
{
    return QStringLiteral("corvel_kf01");
}

QString softwareWeChat()
{
    return QStringLiteral("corvel_kf02");
}

}
