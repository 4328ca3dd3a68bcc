/*
 * Gives out fixed strings: the version set at build time and two names.
 */
#include "platform/core/AppInfo.h"

#include "BuildSettings.h"

namespace AppInfo {
QString shortVersion()
{
    return QStringLiteral(PX_BUILD_VERSION);
}
QString bundleName()
{
    return QStringLiteral("corvel");
}
QString displayName()
{
    return QStringLiteral("珂沃翻译官");
}
}
