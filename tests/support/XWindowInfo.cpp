#include "support/XWindowInfo.h"

#include <QHash>
#include <QProcess>
#include <QWidget>

namespace XWindowInfo {

QString mapState(const QWidget& window)
{
    QProcess xwininfo;
    xwininfo.start("xwininfo", { "-id", QString::number(window.winId()) });
    if (!xwininfo.waitForFinished(10000))
        return QString();
    for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split('\n'))
        if (line.trimmed().startsWith("Map State:"))
            return line.section(':', 1).trimmed();
    return QString();
}

QRect areaOf(const QString& title, int timeoutMs)
{
    QProcess where;
    where.start(QStringLiteral("xdotool"), { "search", "--sync", "--name", title, "getwindowgeometry", "--shell" });
    if (!where.waitForFinished(timeoutMs)) {
        where.kill();
        where.waitForFinished();
        return {};
    }
    QHash<QString, int> values;
    for (const QByteArray& line : where.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

}
