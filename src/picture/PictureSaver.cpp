/*
 * Encodes a picture as PNG, asks the user for a place and writes the bytes there. The panel
 * answers through a callback, which carries its own copy of the bytes and a guarded pointer to the
 * parent.
 */
#include "picture/PictureSaver.h"

#include "platform/core/Log.h"
#include "platform/core/StoredFile.h"
#include "platform/ui/Desktop.h"
#include "records/PictureImageCodec.h"

#include <QPointer>
#include <QWidget>

namespace PictureSaver {

bool write(const QString& path, const QByteArray& png)
{
    // Without bytes the target is not touched, so a file already there stays, and savePng reports
    // a failed write.
    if (png.isEmpty())
        return false;
    return StoredFile::replace(path, png);
}

void savePng(
    Desktop& desktop, QWidget* parent, const QImage& picture, const QString& proposedName, Completion completion)
{
    // The bytes are taken now, at the click.
    const QByteArray png = PictureImageCodec::png(picture);
    QPointer<QWidget> owner(parent);
    Desktop::FileChoice choice;
    choice.filters = { Desktop::extensionFilter({ QStringLiteral("png") }) };
    choice.defaultSuffix = QStringLiteral("png");
    choice.suggestedName = proposedName;
    desktop.chooseSaveLocation(parent, choice, [owner, png, completion](const std::optional<QString>& path) {
        // A parent that was null or is destroyed by now ends here as well: nothing is written and
        // the completion is not called.
        if (!path || path->isEmpty() || !owner)
            return;
        const bool written = write(*path, png);
        if (!written)
            Log::line(QStringLiteral("picture: saving failed: ") + *path);
        if (completion)
            completion(written, *path);
    });
}
}
