#pragma once

#include <QImage>
#include <QString>
#include <functional>

class Desktop;
class QWidget;

// Saves a picture as PNG at a place the user picks in a save panel. The
// completion learns whether the file was written (success only after the
// write is complete) and where; a cancelled panel calls nothing.
namespace PictureSaver {
using Completion = std::function<void(bool written, const QString& path)>;
void savePng(
    Desktop& desktop, QWidget* parent, const QImage& picture, const QString& proposedName, Completion completion);
// Writes PNG bytes whole or not at all.
bool write(const QString& path, const QByteArray& png);
}
