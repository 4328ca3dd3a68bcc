/*
 * Measures whether a translated label shows its text whole: by the font's metrics for a placed
 * label, and by counting reddish pixels for a drawn one. The text wholeTextInk draws alone goes
 * through the same redInk count as a rendered picture, so the two numbers can be compared.
 */
#include "LabelFit.h"

#include <QFontMetrics>
#include <QPainter>

::testing::AssertionResult LabelFit::showsWholeText(const LabelLayout::Placed& label)
{
    if (!label.rect.contains(label.textRect))
        return ::testing::AssertionFailure()
            << label.text.toStdString() << ": its text's box " << describe(label.textRect).toStdString()
            << " leaves the label " << describe(label.rect).toStdString();
    const QFontMetrics metrics(label.font);
    const QRect box = label.textRect;
    // The height of 100000 lets the wrapped text grow freely, so a text too tall for its box shows
    // up in the measured height.
    const QRect needed
        = metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::AlignHCenter | Qt::TextWordWrap, label.text);
    if (needed.width() <= box.width() && needed.height() <= box.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << label.text.toStdString() << " at " << label.font.pixelSize() << " px needs "
                                         << needed.width() << "x" << needed.height() << ", has "
                                         << describe(box).toStdString();
}

int LabelFit::redInk(const QImage& image, const QRect& area)
{
    int ink = 0;
    // Clipping keeps pixelColor on valid coordinates; an area wholly outside the image counts 0.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pale edge pixels drop out: (255,128,128) counts with a difference of 127,
            // (255,200,200) with 55 does not.
            ink += c.red() > 180 && c.red() - c.green() > 60 && c.red() - c.blue() > 60;
        }
    return ink;
}

int LabelFit::wholeTextInk(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(QPoint(10, 10 + metrics.ascent()), text);
    painter.end();
    return redInk(image, image.rect());
}

QString LabelFit::describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
