/*
 * Draws a caption on a coloured card and returns it as PNG. The name alone decides size, caption,
 * frame and colour, so a name keeps its look from call to call.
 */
#include "PlaceholderImage.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QImage>
#include <QPainter>

QByteArray PlaceholderImage::png(const QString& name)
{
    QSize size(240, 240);
    QString caption = name;
    bool framed = true;
    if (name.startsWith(QStringLiteral("banner"))) {
        size = QSize(350, 240);
        // Skips the six letters and the separator: "banner-3" is captioned with "3".
        caption = QStringLiteral("活动 ") + name.mid(7);
    } else if (name.startsWith(QStringLiteral("avatar"))) {
        size = QSize(128, 128);
        // Keeps the last two characters at most, to fit the small card: "avatar-123" shows "23".
        caption = name.mid(7).right(2);
        // Avatars are shown clipped to a circle, where a square frame
        // would show as bits of white at the rim.
        framed = false;
    } else if (name.startsWith(QStringLiteral("contact"))) {
        caption = QStringLiteral("客服微信");
    }
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // The cast keeps the byte from being negative where char is signed. The hue stays between 0
    // and 358; a byte of 128 gives 180.
    const QColor colour = QColor::fromHsv(quint8(hash[0]) * 360 / 256, 120, 200);

    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 4));
        if (framed)
            p.drawRect(image.rect().adjusted(6, 6, -6, -6));
        QFont font;
        font.setPixelSize(size.height() / 6);
        font.setBold(true);
        p.setFont(font);
        p.drawText(image.rect(), Qt::AlignCenter, caption);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
