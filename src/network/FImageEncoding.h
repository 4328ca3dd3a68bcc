#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

// Turns a picture into the JPEG bytes of an image upload. Large pictures are
// compressed harder: the factor falls in inverse proportion to the size of the
// picture's uncompressed TIFF form above 2,250,000 bytes.
class FImageEncoding {
public:
    static constexpr qint64 kTiffThreshold = 2250000;

    // Size in bytes of the picture's TIFF form.
    static qint64 tiffSize(const QImage& image);
    // 1.0 up to the threshold, else threshold / size.
    static double compressionFactor(qint64 tiffSize);
    // JPEG quality (0-100) for a compression factor.
    static int jpegQuality(double factor);
    // JPEG bytes at the factor; none for a null picture or when encoding fails.
    static std::optional<QByteArray> jpegData(const QImage& image, double factor);
    // The same, at most maxBytes long (no bound when 0): the quality is
    // lowered step by step, and at the lowest step the picture is made
    // smaller, until the bytes fit.
    static std::optional<QByteArray> jpegData(const QImage& image, double factor, qint64 maxBytes);
};
