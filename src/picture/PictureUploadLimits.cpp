#include "picture/PictureUploadLimits.h"

#include <QImageReader>
#include <algorithm>

namespace PictureUploadLimits {

namespace {
    QSize within(const QSize& size)
    {
        const int longest = std::max(size.width(), size.height());
        if (longest <= kMaxSide)
            return size;
        const double factor = double(kMaxSide) / longest;
        return QSize(std::max(1, qRound(size.width() * factor)), std::max(1, qRound(size.height() * factor)));
    }
}

QImage fitted(const QImage& image)
{
    const QSize size = within(image.size());
    if (image.isNull() || size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage readFitted(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A large photo is decoded at the size it is sent at: the decoder
    // scales as it reads, so even a picture too large to decode whole is
    // taken.
    const QSize stored = reader.size();
    if (stored.isValid() && within(stored) != stored)
        reader.setScaledSize(within(stored));
    // Turning the picture cannot make its longest side longer; a decoder
    // that ignores the scaled size is caught here.
    return fitted(reader.read());
}
}
