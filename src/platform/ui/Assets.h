#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Named images: one SVG per name under the resources' img/ folder.
namespace Assets {
bool exists(const QString& name);
QIcon icon(const QString& name);
// The image drawn at the given size (device-independent pixels). GUI thread.
QPixmap pixmap(const QString& name, const QSize& size);
// Starts drawing the image at that size on a pool thread, so that a later
// pixmap() of it takes the drawn image instead of drawing it then; nothing
// happens when it is drawn or being drawn already. GUI thread.
void prepare(const QString& name, const QSize& size);
QString path(const QString& name);
}
