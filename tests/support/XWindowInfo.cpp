#include "support/XWindowInfo.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <algorithm>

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
    // A client may give its name to a window before that window has its
    // size (xterm names a one-pixel window at the screen's corner first):
    // the area counts once the window is viewable and larger than a pixel.
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(timeoutMs)) {
        QProcess where;
        where.start(QStringLiteral("xdotool"),
            { "search", "--sync", "--onlyvisible", "--name", title, "getwindowgeometry", "--shell" });
        if (!where.waitForFinished(int(std::max<qint64>(1, timeoutMs - clock.elapsed())))) {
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
        const QRect area(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
        if (area.width() > 1 && area.height() > 1)
            return area;
        QThread::msleep(20);
    }
    return {};
}

}
