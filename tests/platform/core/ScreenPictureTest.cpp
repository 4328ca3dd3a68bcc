/*
 * Checks that X11 pixels of many layouts come out as opaque RGB32 pictures with the right colours.
 * The first tests lay out an XImage by hand in memory, convert it and compare stored pixels with
 * the colours they were made from. The later ones draw coloured quadrants in a real window, read
 * them back through both transports, and repeat this on Xvfb servers of depth 16 and 8. Comparing
 * the stored 32 bits makes a wrong fourth byte fail too.
 */
#include "platform/core/ScreenPicture.h"

#include "support/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <bit>
#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) would rename its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// How one X visual lays a pixel out in an image.
struct Layout {
    const char* name;
    int depth;
    int bitsPerPixel;
    bool msbFirst;
    unsigned long red;
    unsigned long green;
    unsigned long blue;
};

// The stored pixel, fourth byte included (QImage::pixel sets that byte for
// Format_RGB32, whatever is stored).
QRgb raw(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

QRgb raw(const QImage& image, QPoint at)
{
    return raw(image, at.x(), at.y());
}

// White has to stay first: the tests read column 0 as white. The last colour is the one with
// channel values between 0 and 255, which shows a scaling error that full and empty channels would
// hide.
const QList<QRgb> kColours
    = { qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(128, 64, 200) };

// The value of a channel, scaled to the channel's bits and put in their
// place; a channel without bits (a colour-mapped layout) holds nothing.
quint32 encode(unsigned long mask, int value)
{
    // countr_zero of 0 is 32, and a shift by 32 is undefined for a 32-bit value, so an empty mask
    // leaves here.
    if (quint32(mask) == 0)
        return 0;
    const int shift = std::countr_zero(quint32(mask));
    const quint32 max = quint32(mask) >> shift;
    // Mask 0x7e0 with value 64: shift is 5 and max 63, 64 * 63 / 255 is 15.8, rounded to 16, and
    // the result is 0x200.
    return quint32(qRound(value * double(max) / 255.0)) << shift;
}

// Tolerance of a channel of the layout after the round trip through its bits
// (a channel without bits keeps nothing of the value).
int tolerance(unsigned long mask)
{
    if (quint32(mask) == 0)
        return 255;
    const quint32 max = quint32(mask) >> std::countr_zero(quint32(mask));
    // Half a step of the channel plus one for rounding: in whole numbers, 5 bits give 255 / 31 / 2
    // + 1 = 5 and 6 bits give 3. Channels of 8 bits or more must come back exactly.
    return max >= 255 ? 0 : int(255 / max / 2) + 1;
}

void put(uchar* p, quint32 value, int bytes, bool msbFirst)
{
    for (int i = 0; i < bytes; ++i) {
        // Shifts give the same bytes whatever the byte order of the host. 0x112233 in 3 bytes is
        // stored as 11 22 33 with msbFirst, else as 33 22 11.
        const int shift = msbFirst ? 8 * (bytes - 1 - i) : 8 * i;
        p[i] = uchar(value >> shift);
    }
}

// An X image of the layout holding the colours in a row, twice, with every
// bit outside the masks set to `padding` and the rows padded with junk.
struct BuiltImage {
    QByteArray data;
    XImage image {};
};

void build(BuiltImage& built, const Layout& layout, bool paddingSet)
{
    const int width = int(kColours.size());
    const int height = 2;
    const int bytes = layout.bitsPerPixel / 8;
    // The 4 extra bytes make a reader that works out the stride from the width go wrong in the
    // second row. Six pixels of 24 bits take 18 bytes, rounded up to 20, and the stride is 24.
    const int stride = (width * layout.bitsPerPixel + 31) / 32 * 4 + 4;
    built.data = QByteArray(stride * height, char(0xab));
    const quint32 used = quint32(layout.red | layout.green | layout.blue);
    // 1u << 32 is undefined, hence the separate case for 32 bits. For the 15-bit layout the masks
    // cover 0x7fff of 0xffff, which leaves 0x8000 spare.
    const quint32 spare = (layout.bitsPerPixel == 32 ? 0xffffffffu : ((1u << layout.bitsPerPixel) - 1)) & ~used;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb c = kColours[x];
            const quint32 value = encode(layout.red, qRed(c)) | encode(layout.green, qGreen(c))
                | encode(layout.blue, qBlue(c)) | (paddingSet ? spare : 0);
            put(reinterpret_cast<uchar*>(built.data.data()) + y * stride + x * bytes, value, bytes, layout.msbFirst);
        }
    // Filled in by hand, the image has null function pointers in image.f, so XGetPixel and
    // XDestroyImage can't be used on it. Its pixels belong to built.data, which must live as long
    // as the image is read.
    XImage& image = built.image;
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = built.data.data();
    image.byte_order = layout.msbFirst ? MSBFirst : LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = layout.depth;
    image.bytes_per_line = stride;
    image.bits_per_pixel = layout.bitsPerPixel;
    image.red_mask = layout.red;
    image.green_mask = layout.green;
    image.blue_mask = layout.blue;
}

}

TEST(ScreenPicture, EveryVisualLayoutGivesOpaqueTrueColours)
{
    const QList<Layout> layouts = {
        { "24-bit visual, 32 bits a pixel", 24, 32, false, 0xff0000, 0xff00, 0xff },
        { "24-bit visual, server of the other byte order", 24, 32, true, 0xff0000, 0xff00, 0xff },
        { "32-bit visual", 32, 32, false, 0xff0000, 0xff00, 0xff },
        { "32-bit visual, server of the other byte order", 32, 32, true, 0xff0000, 0xff00, 0xff },
        { "32-bit visual, blue in the high bits", 32, 32, false, 0xff, 0xff00, 0xff0000 },
        { "24-bit visual, packed 24 bits a pixel", 24, 24, false, 0xff0000, 0xff00, 0xff },
        { "24-bit visual, packed, other byte order", 24, 24, true, 0xff0000, 0xff00, 0xff },
        { "30-bit visual", 30, 32, false, 0x3ff00000, 0xffc00, 0x3ff },
        { "16-bit visual", 16, 16, false, 0xf800, 0x7e0, 0x1f },
        { "15-bit visual, other byte order", 15, 16, true, 0x7c00, 0x3e0, 0x1f },
    };
    for (const Layout& layout : layouts) {
        // Spare bits of 0 show that the conversion itself sets alpha to 255, and spare bits of 1
        // that they don't leak into a colour.
        for (const bool padding : { false, true }) {
            SCOPED_TRACE(std::string(layout.name) + (padding ? ", spare bits 1" : ", spare bits 0"));
            BuiltImage built;
            build(built, layout, padding);
            const QImage picture = ScreenPicture::fromXImage(&built.image);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(built.image.width, built.image.height));
            EXPECT_EQ(picture.format(), QImage::Format_RGB32);
            EXPECT_FALSE(picture.hasAlphaChannel());
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb got = raw(picture, x, y);
                    const QRgb want = kColours[x];
                    EXPECT_EQ(qAlpha(got), 255) << x << "," << y;
                    EXPECT_NEAR(qRed(got), qRed(want), tolerance(layout.red)) << x;
                    EXPECT_NEAR(qGreen(got), qGreen(want), tolerance(layout.green)) << x;
                    EXPECT_NEAR(qBlue(got), qBlue(want), tolerance(layout.blue)) << x;
                }
            // Grey conversion (what recognition reads first) sees paper as white.
            EXPECT_EQ(qGray(picture.convertToFormat(QImage::Format_Grayscale8).pixel(0, 0)), 255);
            // The picture keeps its pixels when the X image's memory changes.
            built.data.fill(0);
            EXPECT_EQ(raw(picture, 0, 1), qRgb(255, 255, 255));
        }
    }
}

TEST(ScreenPicture, ColourMappedVisualsReadTheirTableAndUnreadableLayoutsGiveNothing)
{
    BuiltImage built;
    // With empty masks encode gives 0, so build writes zero pixels; the first five bytes of row 0
    // are then replaced by the table indexes 0, 1, 2, 3 and 200.
    build(built, { "8-bit colour map", 8, 8, false, 0, 0, 0 }, false);
    QByteArray& data = built.data;
    for (int i = 0; i < 4; ++i)
        data[i] = char(i);
    data[4] = char(200); // beyond the table
    // The first entry has alpha 0 and is still expected opaque below; index 200 is expected as
    // opaque black.
    const QList<QRgb> table = { qRgba(255, 255, 255, 0), qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(10, 20, 30) };
    const QImage picture = ScreenPicture::fromXImage(&built.image, table);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(raw(picture, 0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(raw(picture, 1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(raw(picture, 2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(raw(picture, 3, 0), qRgb(10, 20, 30));
    EXPECT_EQ(raw(picture, 4, 0), qRgb(0, 0, 0));
    EXPECT_TRUE(ScreenPicture::fromXImage(&built.image).isNull()); // no table

    BuiltImage other;
    build(other, { "24-bit", 24, 32, false, 0xff0000, 0xff00, 0xff }, false);
    XImage image = other.image;
    image.bits_per_pixel = 4;
    EXPECT_TRUE(ScreenPicture::fromXImage(&image).isNull());
    image = other.image;
    // A row needs 6 * 4 = 24 bytes; 23 is one too few for the last pixel.
    image.bytes_per_line = image.width * 4 - 1;
    EXPECT_TRUE(ScreenPicture::fromXImage(&image).isNull());
    image = other.image;
    image.data = nullptr;
    EXPECT_TRUE(ScreenPicture::fromXImage(&image).isNull());
    EXPECT_TRUE(ScreenPicture::fromXImage(nullptr).isNull());

    // A toolkit's own picture with a zero fourth byte is made opaque.
    QImage zeroed(2, 1, QImage::Format_RGB32);
    // Written through the scan line because QImage::setPixel would store 0xff in the fourth byte
    // of an RGB32 picture.
    auto* bytes = reinterpret_cast<QRgb*>(zeroed.scanLine(0));
    bytes[0] = 0x00ffffffu;
    bytes[1] = 0x00102030u;
    const QImage mended = ScreenPicture::opaque(zeroed);
    EXPECT_EQ(raw(mended, 0, 0), 0xffffffffu);
    EXPECT_EQ(raw(mended, 1, 0), 0xff102030u);
    // The source keeps its zero byte: opaque must not write into the picture it is given.
    EXPECT_EQ(raw(zeroed, 0, 0), 0x00ffffffu);
}

namespace {

// A window on a server, drawn with core fills only: four quadrants of white,
// black, red and blue on the window's white background.
class CoreQuadrants {
public:
    CoreQuadrants(Display* dpy, const QRect& area)
        : m_dpy(dpy)
        , m_area(area)
    {
        const int screen = DefaultScreen(dpy);
        // The white background serves as the top left quadrant, so the fills below draw just the
        // other three.
        m_window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), area.x(), area.y(), unsigned(area.width()),
            unsigned(area.height()), 0, BlackPixel(dpy, screen), WhitePixel(dpy, screen));
        XSetWindowAttributes attributes {};
        // Set before mapping, it keeps a window manager from moving or framing the window, whose
        // place on the screen must match m_area.
        attributes.override_redirect = True;
        XChangeWindowAttributes(dpy, m_window, CWOverrideRedirect, &attributes);
        XMapRaised(dpy, m_window);
        XSync(dpy, False);
        // Drawing into a window that isn't viewable yet is lost, so the fills wait up to 3 seconds
        // for the server to map it.
        QDeadlineTimer deadline(3000);
        XWindowAttributes state;
        while (XGetWindowAttributes(dpy, m_window, &state) && state.map_state != IsViewable && !deadline.hasExpired())
            QThread::msleep(10);
        QThread::msleep(50);
        fill(BlackPixel(dpy, screen), 1, 0);
        fill(pixelOf(0xffff, 0, 0), 0, 1);
        fill(pixelOf(0, 0, 0xffff), 1, 1);
        // Without the sync the fills could still wait in this connection's buffer while a picture
        // is read over another connection.
        XSync(dpy, False);
    }
    // Needs the connection still open, so the tests end the window's scope before they call
    // XCloseDisplay.
    ~CoreQuadrants()
    {
        XDestroyWindow(m_dpy, m_window);
        XSync(m_dpy, False);
    }
    CoreQuadrants(const CoreQuadrants&) = delete;
    CoreQuadrants& operator=(const CoreQuadrants&) = delete;

    void fillAll(unsigned long pixel)
    {
        GC gc = XCreateGC(m_dpy, m_window, 0, nullptr);
        XSetForeground(m_dpy, gc, pixel);
        XFillRectangle(m_dpy, m_window, gc, 0, 0, unsigned(m_area.width()), unsigned(m_area.height()));
        XFreeGC(m_dpy, gc);
        XSync(m_dpy, False);
    }

    // The quadrants' centres (in the window) and colours.
    QList<std::pair<QPoint, QRgb>> expected() const
    {
        // For 120 by 80, w is 60 and h 40, giving the centres (30,20), (90,20), (30,60) and
        // (90,60), far from the edges between colours.
        const int w = m_area.width() / 2;
        const int h = m_area.height() / 2;
        return { { QPoint(w / 2, h / 2), qRgb(255, 255, 255) }, { QPoint(w + w / 2, h / 2), qRgb(0, 0, 0) },
            { QPoint(w / 2, h + h / 2), qRgb(255, 0, 0) }, { QPoint(w + w / 2, h + h / 2), qRgb(0, 0, 255) } };
    }

private:
    unsigned long pixelOf(unsigned short r, unsigned short g, unsigned short b)
    {
        // XColor channels run to 0xffff, not 255. XAllocColor fills in the matching pixel value:
        // packed bits on a true-colour visual, a table index on a colour-mapped one.
        XColor colour {};
        colour.red = r;
        colour.green = g;
        colour.blue = b;
        XAllocColor(m_dpy, DefaultColormap(m_dpy, DefaultScreen(m_dpy)), &colour);
        return colour.pixel;
    }
    void fill(unsigned long pixel, int column, int row)
    {
        GC gc = XCreateGC(m_dpy, m_window, 0, nullptr);
        XSetForeground(m_dpy, gc, pixel);
        const int w = m_area.width() / 2;
        const int h = m_area.height() / 2;
        XFillRectangle(m_dpy, m_window, gc, column * w, row * h, unsigned(w), unsigned(h));
        XFreeGC(m_dpy, gc);
    }

    Display* m_dpy;
    QRect m_area;
    Window m_window = 0;
};

// No tolerance is needed at lower depths, since each channel is 0 or full. A null picture ends
// just this helper, and the calling test goes on.
void expectQuadrants(const QImage& picture, const CoreQuadrants& window, const char* how)
{
    SCOPED_TRACE(how);
    ASSERT_FALSE(picture.isNull());
    for (const auto& [at, colour] : window.expected())
        EXPECT_EQ(raw(picture, at), colour) << at.x() << "," << at.y();
}

}

TEST(X11_ScreenPicture, CoreFilledPixelsComeBackOpaqueThroughEitherTransport)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    const QRect area(50, 60, 120, 80);
    {
        CoreQuadrants window(dpy, area);
        // A whole-screen picture first, so the program's shared segment is
        // larger than the area read next.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QImage whole = ScreenPicture::grab(screen);
        ASSERT_EQ(whole.size(), screen.size());
        expectQuadrants(whole.copy(area), window, "whole screen");

        const QImage shared = ScreenPicture::grab(area);
        expectQuadrants(shared, window, "the program's connection");
        expectQuadrants(
            ScreenPicture::grab(dpy, area, ScreenPicture::Transport::sharedMemory), window, "shared memory");
        expectQuadrants(
            ScreenPicture::grab(dpy, area, ScreenPicture::Transport::imageRequest), window, "image request");

        // A later picture through the same segment leaves the first alone.
        window.fillAll(BlackPixel(dpy, DefaultScreen(dpy)));
        // (5,5) lies in the quadrant that was white, so black proves a fresh read. The first
        // picture must still show white there, which it would not if it pointed into the segment.
        EXPECT_EQ(raw(ScreenPicture::grab(area), 5, 5), qRgb(0, 0, 0));
        expectQuadrants(shared, window, "the first picture, kept");
    }

    // A 32-bit drawable, its alpha byte left at zero and at 0xff by the fills.
    XVisualInfo info {};
    if (XMatchVisualInfo(dpy, DefaultScreen(dpy), 32, TrueColor, &info)) {
        const Pixmap pixmap = XCreatePixmap(dpy, DefaultRootWindow(dpy), 4, 1, 32);
        GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
        // White comes once with each top byte, red with 0x00 and blue with 0xff; all four must
        // read back with alpha 255.
        const unsigned long pixels[] = { 0x00ffffff, 0xffffffff, 0x00ff0000, 0xff0000ff };
        for (int x = 0; x < 4; ++x) {
            XSetForeground(dpy, gc, pixels[x]);
            XFillRectangle(dpy, pixmap, gc, x, 0, 1, 1);
        }
        XImage* image = XGetImage(dpy, pixmap, 0, 0, 4, 1, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->depth, 32);
        // A pixmap has no visual: its owner knows the masks.
        image->red_mask = info.red_mask;
        image->green_mask = info.green_mask;
        image->blue_mask = info.blue_mask;
        const QImage picture = ScreenPicture::fromXImage(image);
        // Frees the pixels as well, before picture is read, so picture must hold its own copy.
        XDestroyImage(image);
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, pixmap);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(raw(picture, 0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(raw(picture, 1, 0), qRgb(255, 255, 255));
        EXPECT_EQ(raw(picture, 2, 0), qRgb(255, 0, 0));
        EXPECT_EQ(raw(picture, 3, 0), qRgb(0, 0, 255));
    }
    XCloseDisplay(dpy);
}

TEST(X11_ScreenPicture, ServersOfOtherDepthsGiveTheSameColours)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "no Xvfb";
    // Depth 16 stores the colours in fewer bits; at depth 8 pixels can be indexes into a colour
    // map, which the grab then has to look up.
    for (const int depth : { 16, 8 }) {
        SCOPED_TRACE(depth);
        // The server picks a free display and writes its number to its
        // standard output.
        QProcess server;
        server.start(QStringLiteral("Xvfb"),
            { "-displayfd", "1", "-screen", "0", QStringLiteral("320x240x%1").arg(depth), "-nolisten", "tcp", "-ac" });
        ASSERT_TRUE(server.waitForStarted());
        QByteArray number;
        QDeadlineTimer deadline(10000);
        // The number may arrive in pieces, and the newline marks its end: without it, a 1 could be
        // the start of 12.
        while (!number.endsWith('\n') && !deadline.hasExpired()) {
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
        }
        const QByteArray name = ":" + number.trimmed();
        ASSERT_GT(name.size(), 1);
        Display* dpy = XOpenDisplay(name.constData());
        ASSERT_NE(dpy, nullptr);
        EXPECT_EQ(DefaultDepth(dpy, DefaultScreen(dpy)), depth);
        {
            const QRect area(20, 30, 100, 60);
            CoreQuadrants window(dpy, area);
            expectQuadrants(
                ScreenPicture::grab(dpy, area, ScreenPicture::Transport::sharedMemory), window, "shared memory");
            expectQuadrants(
                ScreenPicture::grab(dpy, area, ScreenPicture::Transport::imageRequest), window, "image request");
        }
        // The connection closes before the server ends, since Xlib's default handler exits the
        // whole program when it finds a connection broken.
        XCloseDisplay(dpy);
        server.terminate();
        server.waitForFinished();
    }
}
