#include "platform/core/RecognitionPicture.h"

#include "platform/core/TextAreaFinder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Pictures are read at their own size or larger; only very large ones are
// reduced.
constexpr int kMaxSide = 4000;
// Paper added on every side of a picture before it is read.
constexpr int kMargin = 16;
// The height the engine reads letters best at, as the usual height of a
// picture's marks (for most text, that of its small letters), and the most
// a picture is enlarged to reach it. Smaller changes are not worth the
// smoothing they bring.
constexpr double kGoodMarkHeight = 20;
constexpr double kMostEnlargement = 2.25;
constexpr double kLeastEnlargement = 1.5;

using Histogram = std::array<qint64, 256>;

// Grey levels of a picture laid over white paper. The fourth byte of an
// opaque format is never read (screen pictures may leave it at zero). A
// premultiplied pixel whose colour exceeds its alpha cannot be one: its
// fourth byte is such a leftover, and the pixel is read as opaque. No pixel
// value is divided by, so none can make the conversion misbehave.
QImage greyOnWhite(const QImage& source)
{
    if (source.format() == QImage::Format_Grayscale8)
        return source;
    QImage image = source;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool opaque = image.format() == QImage::Format_RGB32;
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = grey.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            int r = qRed(p);
            int g = qGreen(p);
            int b = qBlue(p);
            if (!opaque) {
                const int a = qAlpha(p);
                if (premultiplied) {
                    if (qMax(r, qMax(g, b)) <= a) {
                        r += 255 - a;
                        g += 255 - a;
                        b += 255 - a;
                    }
                } else {
                    r = (r * a + 255 * (255 - a) + 127) / 255;
                    g = (g * a + 255 * (255 - a) + 127) / 255;
                    b = (b * a + 255 * (255 - a) + 127) / 255;
                }
            }
            out[x] = uchar((r * 11 + g * 16 + b * 5) / 32);
        }
    }
    return grey;
}

Histogram histogramOf(const QImage& grey)
{
    Histogram counts {};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++counts[row[x]];
    }
    return counts;
}

void invert(QImage& grey)
{
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = uchar(255 - row[x]);
    }
}

// The most common level above `split`: the paper of dark text on light.
int paperLevel(const Histogram& counts, int split)
{
    if (split >= 255)
        return 255;
    return int(std::max_element(counts.begin() + split + 1, counts.end()) - counts.begin());
}

int splitOf(const Histogram& counts)
{
    // Otsu's method: the level that makes the two groups' means furthest
    // apart, weighed by their sizes.
    qint64 total = 0;
    double sum = 0;
    for (int level = 0; level < 256; ++level) {
        total += counts[level];
        sum += double(level) * double(counts[level]);
    }
    qint64 below = 0;
    double sumBelow = 0;
    double best = -1;
    int split = 127;
    for (int level = 0; level < 255; ++level) {
        below += counts[level];
        sumBelow += double(level) * double(counts[level]);
        const qint64 above = total - below;
        if (below == 0 || above == 0)
            continue;
        const double meanBelow = sumBelow / double(below);
        const double meanAbove = (sum - sumBelow) / double(above);
        const double between = double(below) * double(above) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            split = level;
        }
    }
    return split;
}

// Whether most pixels of a line of the picture, from (x, y) on in steps of
// (dx, dy), are ink.
bool inkLine(const QImage& grey, int split, int x, int y, int dx, int dy, int length)
{
    int ink = 0;
    for (int i = 0; i < length; ++i)
        ink += grey.constScanLine(y + i * dy)[x + i * dx] <= split ? 1 : 0;
    return ink * 10 >= length * 9;
}

// Lines of ink along the picture's edges, a few pixels thick at most (the
// frame of a window picked by its outline), are painted over with paper:
// the engine reads a letter that touches such a line as part of it and
// drops it. Only edges several letters long are looked at, so the stem of
// a letter that a tight pick cuts to its height is never taken for one.
void clearFrame(QImage& grey, int split, int paper, int markHeight)
{
    constexpr int kThickest = 3;
    const int w = grey.width();
    const int h = grey.height();
    if (markHeight <= 0)
        return;
    if (h >= 3 * markHeight && w > 2 * kThickest) {
        for (int x = 0; x < kThickest && inkLine(grey, split, x, 0, 0, 1, h); ++x)
            for (int y = 0; y < h; ++y)
                grey.scanLine(y)[x] = uchar(paper);
        for (int x = w - 1; x >= w - kThickest && inkLine(grey, split, x, 0, 0, 1, h); --x)
            for (int y = 0; y < h; ++y)
                grey.scanLine(y)[x] = uchar(paper);
    }
    if (w >= 3 * markHeight && h > 2 * kThickest) {
        for (int y = 0; y < kThickest && inkLine(grey, split, 0, y, 1, 0, w); ++y)
            std::memset(grey.scanLine(y), paper, size_t(w));
        for (int y = h - 1; y >= h - kThickest && inkLine(grey, split, 0, y, 1, 0, w); --y)
            std::memset(grey.scanLine(y), paper, size_t(w));
    }
}

// A grey picture enlarged with bilinear smoothing, on the calling thread
// (Qt's smooth scaling hands large pictures to its thread pool, and a
// recognition keeps to one thread).
QImage enlarged(const QImage& grey, QSize size)
{
    QImage out(size, QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const int w = grey.width();
    const int h = grey.height();
    // Per column of the result, its two source columns and the second's
    // weight out of 256.
    std::vector<int> left(size_t(size.width()));
    std::vector<int> weight(size_t(size.width()));
    const double stepX = double(w) / size.width();
    for (int x = 0; x < size.width(); ++x) {
        const double source = std::clamp((x + 0.5) * stepX - 0.5, 0.0, double(w - 1));
        left[size_t(x)] = std::min(int(source), w - 1);
        weight[size_t(x)] = int((source - left[size_t(x)]) * 256);
    }
    const double stepY = double(h) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        const double source = std::clamp((y + 0.5) * stepY - 0.5, 0.0, double(h - 1));
        const int top = std::min(int(source), h - 1);
        const int below = int((source - top) * 256);
        const uchar* upper = grey.constScanLine(top);
        const uchar* lower = grey.constScanLine(std::min(top + 1, h - 1));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int l = left[size_t(x)];
            const int r = std::min(l + 1, w - 1);
            const int a = weight[size_t(x)];
            const int upperLevel = upper[l] * (256 - a) + upper[r] * a;
            const int lowerLevel = lower[l] * (256 - a) + lower[r] * a;
            row[x] = uchar((upperLevel * (256 - below) + lowerLevel * below + (1 << 15)) >> 16);
        }
    }
    return out;
}

// The part of a grey picture the engine reads, made dark on light, with the
// levels that split its ink from its paper and the usual height of its
// marks (none for a part too large to be enlarged).
struct Reading {
    QImage grey;
    int split = 127;
    int paper = 255;
    bool inverted = false;
    int markHeight = 0;
};

Reading readingOf(const QImage& whole, const QRect& area)
{
    Reading reading;
    reading.grey = whole.copy(area);
    if (reading.grey.isNull())
        return reading;
    reading.grey.setDevicePixelRatio(1);
    // Dark on light: the part is turned over when most of it is on the dark
    // side of the level that splits its paper from its ink.
    Histogram counts = histogramOf(reading.grey);
    reading.split = splitOf(counts);
    qint64 darkPixels = 0;
    for (int level = 0; level <= reading.split; ++level)
        darkPixels += counts[level];
    if (2 * darkPixels > qint64(reading.grey.width()) * reading.grey.height()) {
        invert(reading.grey);
        std::reverse(counts.begin(), counts.end());
        reading.split = 254 - reading.split;
        reading.inverted = true;
    }
    reading.paper = paperLevel(counts, reading.split);
    if (qMax(area.width(), area.height()) <= kMaxSide)
        reading.markHeight = RecognitionPicture::markHeight(reading.grey, reading.split);
    return reading;
}

}

int RecognitionPicture::splitLevel(const QImage& grey)
{
    return splitOf(histogramOf(grey));
}

int RecognitionPicture::markHeight(const QImage& grey, int split)
{
    const int w = grey.width();
    const int h = grey.height();
    if (w <= 0 || h <= 0)
        return 0;
    // The marks are the picture's 8-connected groups of dark pixels; each is
    // walked once, and only those shaped like letters count (not a dark
    // desktop, a rule or a speck).
    std::vector<uchar> seen(size_t(w) * size_t(h), 0);
    const auto dark = [&](int x, int y) { return grey.constScanLine(y)[x] <= split; };
    std::vector<int> heights;
    std::vector<std::pair<int, int>> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * size_t(w) + size_t(x0)] || !dark(x0, y0))
                continue;
            int top = y0, bottom = y0, left = x0, right = x0;
            qint64 pixels = 0;
            seen[size_t(y0) * size_t(w) + size_t(x0)] = 1;
            stack.assign(1, { x0, y0 });
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++pixels;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        uchar& mark = seen[size_t(ny) * size_t(w) + size_t(nx)];
                        if (mark || !dark(nx, ny))
                            continue;
                        mark = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            const int markHeight = bottom - top + 1;
            const int markWidth = right - left + 1;
            if (pixels >= 3 && markHeight >= 3 && markHeight <= 200 && markWidth <= 6 * markHeight)
                heights.push_back(markHeight);
        }
    }
    if (heights.empty())
        return 0;
    const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return *middle;
}

RecognitionPicture::RecognitionPicture(const QImage& source)
{
    const QImage whole = greyOnWhite(source);
    if (whole.isNull() || whole.width() <= 0 || whole.height() <= 0)
        return;

    // The text's own area, without the bands of desktop or frame along the
    // picture's edges; its paper and its marks decide the rest. A band
    // shorter than a few of the area's letters is kept: it may be the stem
    // of a line's first letter.
    m_textArea = TextAreaFinder::find(whole);
    Reading reading = readingOf(whole, m_textArea);
    if (m_textArea != whole.rect() && reading.markHeight > 0) {
        const QRect kept = TextAreaFinder::find(whole, 3 * reading.markHeight);
        if (kept != m_textArea) {
            m_textArea = kept;
            reading = readingOf(whole, m_textArea);
        }
    }
    QImage grey = reading.grey;
    m_inverted = reading.inverted;

    const int longer = qMax(grey.width(), grey.height());
    if (longer > kMaxSide) {
        m_scale = double(kMaxSide) / longer;
    } else {
        clearFrame(grey, reading.split, reading.paper, reading.markHeight);
        if (reading.markHeight > 0 && longer * kLeastEnlargement <= kMaxSide) {
            const double wanted
                = std::min({ kGoodMarkHeight / reading.markHeight, kMostEnlargement, double(kMaxSide) / longer });
            if (wanted >= kLeastEnlargement)
                m_scale = wanted;
        }
    }
    if (m_scale != 1) {
        const QSize size(qMax(1, qRound(grey.width() * m_scale)), qMax(1, qRound(grey.height() * m_scale)));
        grey = m_scale > 1 ? enlarged(grey, size) : grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (grey.isNull())
            return;
    }

    // The engine drops a glyph that touches the edge of what it reads (a
    // letter that starts a line at a window's left edge), so no pixel of the
    // picture is left at that edge.
    QImage framed(grey.width() + 2 * kMargin, grey.height() + 2 * kMargin, QImage::Format_Grayscale8);
    if (framed.isNull())
        return;
    framed.fill(uint(reading.paper));
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(framed.scanLine(y + kMargin) + kMargin, grey.constScanLine(y), size_t(grey.width()));
    // Where the whole source would lie, at the scale its text area got.
    const double scaleX = double(grey.width()) / m_textArea.width();
    const double scaleY = double(grey.height()) / m_textArea.height();
    m_area = QRect(kMargin - qRound(m_textArea.x() * scaleX), kMargin - qRound(m_textArea.y() * scaleY),
        qRound(whole.width() * scaleX), qRound(whole.height() * scaleY));
    m_image = framed;
}
