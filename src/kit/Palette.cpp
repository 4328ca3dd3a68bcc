/*
 * Builds the shared fonts and colours and scales design sizes to the primary screen. The numbered
 * fonts and greys come from two macros, which define one function with a local static for each
 * size or shade. scaleWidth() and scaleHeight() feed the cached screen size and a design size to
 * Palette::scaled().
 */
#include "kit/Palette.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>

QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// The font is made at the first call, not at program start, because systemFont() reads the
// application font. An application font set later does not reach a shared font that has already
// been made.
#define PX_SHARED_FONT(px)                                                                                             \
    const QFont& systemFont##px()                                                                                      \
    {                                                                                                                  \
        static const QFont font = systemFont(px);                                                                      \
        return font;                                                                                                   \
    }
PX_SHARED_FONT(10)
PX_SHARED_FONT(11)
PX_SHARED_FONT(12)
PX_SHARED_FONT(13)
PX_SHARED_FONT(14)
PX_SHARED_FONT(15)
PX_SHARED_FONT(16)
PX_SHARED_FONT(17)
#undef PX_SHARED_FONT

#define PX_SHARED_GREY(hex)                                                                                            \
    const QColor& color##hex()                                                                                         \
    {                                                                                                                  \
        static const QColor color(QRgb(0x##hex));                                                                      \
        return color;                                                                                                  \
    }
PX_SHARED_GREY(333333)
PX_SHARED_GREY(666666)
PX_SHARED_GREY(999999)
PX_SHARED_GREY(AAAAAA)
PX_SHARED_GREY(EEEEEE)
PX_SHARED_GREY(FAFAFA)
PX_SHARED_GREY(F9F9F9)
PX_SHARED_GREY(F0F0F0)
#undef PX_SHARED_GREY

QColor accentColor(double alpha)
{
    return rgbColor(15, 227, 189, alpha);
}

QColor failureColor()
{
    return QColor(236, 39, 39);
}

QColor backdropColor()
{
    return QColor(0, 0, 0, 51);
}

QColor paleGreenColor()
{
    return QColor(240, 248, 246);
}

QColor rgbColor(double red, double green, double blue, double alpha)
{
    // The channels are divided as floating-point numbers, so fractions survive: 127.5 becomes 0.5.
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

std::optional<QColor> colorFromHex(const QString& hex, double alpha)
{
    // Exactly six hex digits are let through, so the number below fits: "#FF8000" is read as
    // 0xFF8000, which gives red 255, green 128 and blue 0.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!pattern.match(hex).hasMatch())
        return std::nullopt;
    QColor color(QRgb(hex.mid(1).toUInt(nullptr, 16)));
    // A colour made from a QRgb starts out opaque, so the opacity is set afterwards, held within 0
    // to 1.
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

static QSizeF primaryScreenSize()
{
    // The first call fixes the size for the rest of the run: a later change of resolution is not
    // seen, and without a screen the scaled sizes stay 0.
    static const QSizeF size = [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? QSizeF(screen->geometry().size()) : QSizeF(0, 0);
    }();
    return size;
}

double screenWidth()
{
    return primaryScreenSize().width();
}

double screenHeight()
{
    return primaryScreenSize().height();
}

namespace Palette {
double scaled(double screenSize, double designSize, double x)
{
    if (designSize == 0)
        return 0;
    // On a screen 1500 wide with a design width of 1200, 33 becomes 1.25 * 33 = 41.25 and then 41;
    // -33 becomes -41.
    const double value = std::trunc((screenSize / designSize) * x);
    return std::isfinite(value) ? value : 0;
}
}

double scaleWidth(double x)
{
    return Palette::scaled(screenWidth(), 1200, x);
}

double scaleHeight(double x)
{
    return Palette::scaled(screenHeight(), 700, x);
}
