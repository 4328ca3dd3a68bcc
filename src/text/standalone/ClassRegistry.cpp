/*
 * Keeps a program-wide map from qualified class names to factories. Registering and unregistering
 * take the full qualified name, while classFromName takes the bare class name and adds this
 * program's bundle name, so an entry made under another bundle name is not found by it.
 */
#include "text/standalone/ClassRegistry.h"

#include "platform/core/AppInfo.h"
#include "text/standalone/StringRange.h"

#include <QHash>

namespace {
QHash<QString, ClassRegistry::Factory>& registry()
{
    // Built on first use, so registration also works from static initialisers that run early.
    static QHash<QString, ClassRegistry::Factory> r;
    return r;
}
}

void ClassRegistry::registerClass(const QString& qualifiedName, Factory factory)
{
    // A second registration under the same name replaces the first.
    registry().insert(qualifiedName, std::move(factory));
}

void ClassRegistry::unregisterClass(const QString& qualifiedName)
{
    registry().remove(qualifiedName);
}

QString ClassRegistry::qualifiedName(const QString& bundleName, const QString& className)
{
    return QStringLiteral("_TtC") + QString::number(StringRange::count(bundleName)) + bundleName
        + QString::number(StringRange::count(className)) + className;
}

QString ClassRegistry::qualifiedName(const QString& className)
{
    const QString bundle = AppInfo::bundleName();
    if (bundle.isEmpty())
        return QString();
    return qualifiedName(bundle, className);
}

std::optional<ClassRegistry::Factory> ClassRegistry::classFromName(const QString& className)
{
    const QString name = qualifiedName(className);
    if (name.isEmpty())
        return std::nullopt;
    const auto it = registry().constFind(name);
    if (it == registry().constEnd())
        return std::nullopt;
    // The caller gets a copy of the factory, which stays usable after unregisterClass.
    return it.value();
}
