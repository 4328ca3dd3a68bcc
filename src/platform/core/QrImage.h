#pragma once

#include <QByteArray>
#include <QImage>

// QR codes over libqrencode: the code of some bytes at error-correction
// level L, drawn as an 8-bit grey picture of exactly side x side pixels.
// Each module becomes a sharp block (nearest neighbour, no smoothing), and
// a quiet zone of four modules surrounds the code so that any artwork
// around it does not disturb a reader.
namespace QrImage {

constexpr int kQuietZone = 4;

// The module matrix (true = dark), quiet zone included; empty when no code
// can be made (empty input, data too long).
QList<QList<bool>> modules(const QByteArray& utf8);

// The code scaled to side x side pixels; a null image when no code can be
// made or side is below the module count.
QImage make(const QByteArray& utf8, int side);

inline QImage make(const QString& text, int side)
{
    return make(text.toUtf8(), side);
}

}
