/*
 * Maps image names to SVG resources and loads them as icons or drawn pixmaps. Both loaders check
 * that the resource exists first, and a missing one yields a null image and a single log line per
 * name. Drawn pixmaps go through Qt's shared pixmap cache.
 */
#include "platform/ui/Assets.h"

#include "platform/core/Log.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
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
    // Lasts for the whole run, so an image requested on every paint does not flood the log.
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
    // An empty size also gives a null pixmap, but only a missing name is logged.
    if (!exists(name) || size.isEmpty()) {
        if (!exists(name))
            reportMissing(name);
        return QPixmap();
    }
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Views draw their image on every paint: the drawn image is kept, so
    // that the SVG is read and drawn once per size.
    const QString key = QStringLiteral("asset:%1:%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // Allocated in physical pixels: 24x24 at ratio 2 becomes 48x48.
    QPixmap pm(size * ratio);
    // A new pixmap has undefined contents, which would show through the SVG's transparent areas.
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(path(name));
    QPainter painter(&pm);
    renderer.render(&painter);
    painter.end();
    // Set after drawing, so that the renderer filled the full physical size.
    pm.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pm);
    return pm;
}

}
