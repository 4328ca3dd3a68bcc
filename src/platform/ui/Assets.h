#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Named images: one SVG per name under the resources' img/ folder.
namespace Assets {
bool exists(const QString& name);
QIcon icon(const QString& name);
// The image drawn at the given size (device-independent pixels).
QPixmap pixmap(const QString& name, const QSize& size);
QString path(const QString& name);
}
