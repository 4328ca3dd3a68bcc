#pragma once

#include <QByteArray>
#include <QString>

// Draws a picture code: the digits on a light, noisy background, as PNG.
class PictureCode {
public:
    static constexpr int width = 160;
    static constexpr int height = 80;
    static QByteArray png(const QString& digits);
};
