#pragma once

#include <QSize>
#include <QString>

// The limits the picture panels state ("图片大小限制5M以内，宽高不超过
// 4000*4000"), checked before a picked picture is taken.
namespace PictureUploadLimits {
inline constexpr qint64 kMaxBytes = 5 * 1024 * 1024;
inline constexpr int kMaxSide = 4000;

// What the panel says about a picture beyond its limits; empty when it is
// within them.
QString problem(qint64 fileBytes, const QSize& size);
// The same for a picked file: its size on disk and the picture's size as
// its header gives it (the picture is not decoded).
QString problemOfFile(const QString& path);
}
