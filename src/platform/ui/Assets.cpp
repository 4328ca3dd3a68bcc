#include "platform/ui/Assets.h"

#include "platform/core/Log.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace Assets {

QString path(const QString& name)
{
    return QStringLiteral(":/img/") + name + QStringLiteral(".svg");
}

bool exists(const QString& name)
{
    return QFile::exists(path(name));
}

static void reportMissing(const QString& name)
{
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        Log::line(QStringLiteral("missing image: ") + name);
    }
}

QIcon icon(const QString& name)
{
    if (!exists(name)) {
        reportMissing(name);
        return QIcon();
    }
    return QIcon(path(name));
}

QPixmap pixmap(const QString& name, const QSize& size)
{
    if (!exists(name) || size.isEmpty()) {
        if (!exists(name))
            reportMissing(name);
        return QPixmap();
    }
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(size * ratio);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(path(name));
    QPainter painter(&pm);
    renderer.render(&painter);
    painter.end();
    pm.setDevicePixelRatio(ratio);
    return pm;
}

}
