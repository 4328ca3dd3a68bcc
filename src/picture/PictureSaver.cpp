#include "picture/PictureSaver.h"

#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"
#include "platform/ui/FilePanel.h"
#include "records/PictureImageCodec.h"

#include <QPointer>
#include <QWidget>

namespace PictureSaver {

bool write(const QString& path, const QByteArray& png)
{
    if (png.isEmpty())
        return false;
    return StoredFile::replace(path, png);
}

void savePng(QWidget* parent, const QImage& picture, const QString& proposedName, Completion completion)
{
    // The bytes are taken now, at the click.
    const QByteArray png = PictureImageCodec::png(picture);
    QPointer<QWidget> owner(parent);
    FilePanel::chooseSaveLocation(parent ? parent->window() : nullptr, { QStringLiteral("png") }, proposedName,
        [owner, png, completion](const QString& path) {
            if (path.isEmpty() || !owner)
                return;
            const bool written = write(path, png);
            if (!written)
                Log::line(QStringLiteral("picture: saving failed: ") + path);
            if (completion)
                completion(written, path);
        });
}
}
