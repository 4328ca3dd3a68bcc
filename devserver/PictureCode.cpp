/*
 * Paints random lines and dots first and the digits over them, then encodes the image as PNG in
 * memory. Colours, noise and tilt come from the global random generator, so the same digits give a
 * different picture on each call.
 */
#include "PictureCode.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

QByteArray PictureCode::png(const QString& digits)
{
    QRandomGenerator* rng = QRandomGenerator::global();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(238, 244, 242));
    {
        // The block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(QColor(rng->bounded(120, 220), rng->bounded(120, 220), rng->bounded(120, 220)), 2));
            p.drawLine(rng->bounded(width), rng->bounded(height), rng->bounded(width), rng->bounded(height));
        }
        for (int i = 0; i < 120; ++i) {
            p.setPen(QColor(rng->bounded(100, 230), rng->bounded(100, 230), rng->bounded(100, 230)));
            p.drawPoint(rng->bounded(width), rng->bounded(height));
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(44);
        font.setBold(true);
        p.setFont(font);
        // At least 1, so that an empty string does not divide by zero below.
        const int count = int(qMax<qsizetype>(1, digits.size()));
        // Leaves a margin of 10 on both sides: four digits get (160 - 20) / 4 = 35 pixels each.
        const double step = double(width - 20) / count;
        for (int i = 0; i < digits.size(); ++i) {
            p.save();
            // Moves the origin to the middle of the digit's slot, so the digit turns about its own
            // centre.
            p.translate(10 + step * i + step / 2, height / 2.0);
            // The upper bound is exclusive, so the tilt runs from -18 to 18 degrees.
            p.rotate(rng->bounded(-18, 19));
            p.setPen(QColor(rng->bounded(10, 90), rng->bounded(40, 110), rng->bounded(60, 140)));
            p.drawText(QRectF(-step / 2, -height / 2.0, step, height), Qt::AlignCenter, digits.mid(i, 1));
            p.restore();
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
