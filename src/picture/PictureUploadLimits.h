#pragma once

#include <QImage>
#include <QString>

// The limits the picture panels state ("图片大小限制5M以内，宽高不超过
// 4000*4000"). A picked picture beyond them is made to fit rather than
// refused: its longest side is brought down to the limit here, and the
// upload lowers its JPEG quality until the bytes fit (PictureTranslator).
namespace PictureUploadLimits {
inline constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
inline constexpr int kMaxSide = 4000;

// The picture with its longest side brought down to kMaxSide (the same
// picture when it is within).
QImage fitted(const QImage& image);
// The picture of a picked file as it is shown (turned by its orientation
// tag), decoded at most kMaxSide on its longest side; a null picture when
// the file cannot be read as a picture.
QImage readFitted(const QString& path);
}
