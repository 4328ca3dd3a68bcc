/*
 * Reads a version reply into a model and compares it with the running program. Parsing has no
 * failure result: a missing or mistyped field becomes 0, empty or false, so a reply without
 * "enable" counts as not enabled. isNewerThanRunning does not check the texts itself; callers that
 * need certainty ask isComparable first.
 */
#include "home/VersionModel.h"

#include "platform/core/AppInfo.h"
#include "platform/core/Json.h"
#include "text/VersionCompare.h"

#include <QCoreApplication>

bool VersionModel::isNewerThanRunning() const
{
    return VersionCompare::isNewer(version, runningVersion());
}

static bool isVersionText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // "1.2.3" passes, while "1..2" and "1.2." are refused for their empty part and "1.2b" for its
    // letter.
    for (const QString& part : text.split(QLatin1Char('.'))) {
        if (part.isEmpty())
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        bool ok = false;
        // Digits alone can still overflow 64 bits: 9223372036854775808 is refused here.
        part.toLongLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool VersionModel::isComparable() const
{
    return isVersionText(version) && isVersionText(runningVersion());
}

QString VersionModel::runningVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? AppInfo::shortVersion() : version;
}

VersionModel parseVersionModel(const Json& result)
{
    VersionModel model;
    const Json code = result["code"];
    model.code = code.isNumber() ? code.toInt() : 0;
    auto text = [&](const char* key) {
        const Json value = result[key];
        return value.isString() ? value.string() : QString();
    };
    auto flag = [&](const char* key) {
        const Json value = result[key];
        // Only a real JSON boolean counts; the string "true" or the number 1 gives false.
        return value.isBool() ? value.value().toBool() : false;
    };
    model.content = text("content");
    model.createTime = text("createTime");
    model.enable = flag("enable");
    model.isForce = flag("isForce");
    model.package = text("package");
    model.version = text("version");
    return model;
}
