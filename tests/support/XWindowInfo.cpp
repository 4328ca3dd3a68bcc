#include "support/XWindowInfo.h"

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

}
