#include "platform/core/DesktopSession.h"

#include <QGuiApplication>

namespace DesktopSession {

bool isWayland(const QString& waylandDisplay, const QString& sessionType)
{
    return !waylandDisplay.isEmpty() || sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

bool isWayland()
{
    return isWayland(qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE"));
}

QString platformChoice(bool wayland, const QString& userChoice)
{
    if (!wayland || !userChoice.isEmpty())
        return QString();
    return QStringLiteral("xcb;wayland");
}

void chooseWindowSystem()
{
    const QString choice = platformChoice(isWayland(), qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (!choice.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.toLatin1());
}

bool usesPortals()
{
    return isWayland() && QGuiApplication::platformName() == QLatin1String("xcb");
}

bool qtOnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QString snipCommand()
{
    return QStringLiteral("corvel --snip");
}

QString translateRegionCommand()
{
    return QStringLiteral("corvel --translate-region");
}

}
