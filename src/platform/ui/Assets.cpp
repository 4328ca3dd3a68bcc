#include "platform/ui/Assets.h"

#include "platform/core/Log.h"
#include "platform/core/Queue.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QSvgRenderer>
#include <future>
#include <memory>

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

namespace {
    qreal pixelRatio()
    {
        return qApp ? qApp->devicePixelRatio() : 1.0;
    }

    // Views draw their image on every paint: the drawn image is kept per
    // name, size and pixel ratio, so that the SVG is read and drawn once.
    QString cacheKey(const QString& name, const QSize& size, qreal ratio)
    {
        return QStringLiteral("asset:%1:%2x%3@%4").arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    }

    // Reads and draws the SVG; any thread.
    QImage draw(const QString& file, const QSize& size, qreal ratio)
    {
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(file);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        image.setDevicePixelRatio(ratio);
        return image;
    }

    // Drawings started by prepare() and not yet taken by pixmap().
    QHash<QString, std::shared_future<QImage>>& drawing()
    {
        static QHash<QString, std::shared_future<QImage>> pending;
        return pending;
    }
}

QPixmap pixmap(const QString& name, const QSize& size)
{
    if (!exists(name) || size.isEmpty()) {
        if (!exists(name))
            reportMissing(name);
        return QPixmap();
    }
    const qreal ratio = pixelRatio();
    const QString key = cacheKey(name, size, ratio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    const auto started = drawing().constFind(key);
    QPixmap pm;
    if (started != drawing().constEnd()) {
        pm = QPixmap::fromImage(started->get());
        drawing().erase(started);
    } else {
        pm = QPixmap::fromImage(draw(path(name), size, ratio));
    }
    QPixmapCache::insert(key, pm);
    return pm;
}

void prepare(const QString& name, const QSize& size)
{
    if (size.isEmpty() || !exists(name))
        return;
    const qreal ratio = pixelRatio();
    const QString key = cacheKey(name, size, ratio);
    QPixmap cached;
    if (drawing().contains(key) || QPixmapCache::find(key, &cached))
        return;
    auto result = std::make_shared<std::promise<QImage>>();
    drawing().insert(key, result->get_future().share());
    Queue::global([result, file = path(name), size, ratio] { result->set_value(draw(file, size, ratio)); });
}

}
