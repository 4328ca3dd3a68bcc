/*
 * Joins bare extensions into one wildcard filter: png and jpg give "*.png *.jpg".
 */
#include "platform/ui/Desktop.h"

QString Desktop::extensionFilter(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return patterns.join(QLatin1Char(' '));
}
