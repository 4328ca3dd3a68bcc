#include "picture/PictureUploadLimits.h"

#include <QFileInfo>
#include <QImageReader>

namespace PictureUploadLimits {

QString problem(qint64 fileBytes, const QSize& size)
{
    if (fileBytes > kMaxBytes)
        return QStringLiteral("图片大小限制5M以内");
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        return QStringLiteral("图片宽高不超过4000*4000");
    return QString();
}

QString problemOfFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // A picture turned by its orientation tag is as wide as it is shown.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return problem(QFileInfo(path).size(), size);
}
}
