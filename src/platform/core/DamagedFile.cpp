/*
 * Renames an unreadable file to a free, time-stamped name beside it and logs the outcome.
 */
#include "platform/core/DamagedFile.h"

#include "platform/core/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace DamagedFile {

std::optional<QString> keepAside(const QString& path, const QString& owner)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    // The first try has no number; if that name exists, the second ends in "-2", up to "-100".
    for (int n = 1; n <= 100; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(path, target)) {
            Log::line(owner + QStringLiteral(": ") + path + QStringLiteral(" does not read; kept as ") + target);
            return target;
        }
        // A failed rename ends the search, since only a taken name is a reason to try the next.
        break;
    }
    Log::line(
        owner + QStringLiteral(": ") + path + QStringLiteral(" does not read and cannot be moved; left as it is"));
    return std::nullopt;
}

}
