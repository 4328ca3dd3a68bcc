#include "platform/core/StoredFile.h"

#include "platform/core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace StoredFile {

bool write(const QString& path, const QByteArray& bytes, const QString& owner)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Log::line(owner + QStringLiteral(": cannot create ") + folder);
        return false;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::line(owner + QStringLiteral(": cannot write ") + path);
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (!file.commit()) {
        Log::line(owner + QStringLiteral(": cannot write ") + path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

std::optional<QString> keepAside(const QString& path, const QString& owner)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1; n <= 100; ++n) {
        const QString target = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(path, target)) {
            Log::line(owner + QStringLiteral(": ") + path + QStringLiteral(" does not read; kept as ") + target);
            return target;
        }
        break;
    }
    Log::line(
        owner + QStringLiteral(": ") + path + QStringLiteral(" does not read and cannot be moved; left as it is"));
    return std::nullopt;
}

}
