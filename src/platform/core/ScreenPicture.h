#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

struct _XDisplay;
struct _XImage;

// A picture of what the X server shows in a rectangle of the root window
// (Qt global pixels): through shared memory when the server offers it, else
// by a plain image request. A null image when the program does not run on
// X11 or the server refuses. While a picture of the whole desktop is held
// (one the desktop's screenshot portal took), the rectangle is cut from it
// instead.
//
// The picture is always opaque 0xffRRGGBB with memory of its own: whatever
// the server leaves in the bits outside the colour masks (the padding byte
// of a 24-bit visual, the alpha of a 32-bit one) never reaches it.
namespace ScreenPicture {
QImage grab(const QRect& area);

// How the pixels travel from the server.
enum class Transport {
    any, // shared memory when offered, else an image request
    sharedMemory,
    imageRequest,
};

// Takes pictures of the area and drops them, ahead of a capture that must
// show at once: the shared memory both the server and the program map, and
// the program's memory for a picture this large, are then in place. Nothing
// while a desktop picture is held.
void warmUp(const QRect& area);

// The same through a given X connection (a second server, for instance).
QImage grab(_XDisplay* display, const QRect& area, Transport transport = Transport::any);

// The pixels of an X image as an opaque picture with memory of its own. The
// layout is read from the image: bits per pixel (8, 16, 24 or 32), byte
// order and the red, green and blue masks. An image without masks (a
// colour-mapped visual) takes its colours from the table, indexed by pixel
// value. A null image for a layout it cannot read.
QImage fromXImage(const _XImage* image, const QList<QRgb>& colourTable = {});

// The image with every pixel made opaque when its format has no alpha
// channel of its own but keeps a byte for it (Format_RGB32, whose fourth
// byte Qt reads as alpha in some conversions).
QImage opaque(QImage image);

// A picture of the whole desktop taken elsewhere, covering `desktop` (the
// screens' union in root-window pixels); it may have more pixels than the
// root window (a desktop with scaled screens). Held until released.
void holdDesktopPicture(const QImage& picture, const QRect& desktop);
void releaseDesktopPicture();
bool holdsDesktopPicture();
// The area (root-window pixels) cut from such a picture, at the picture's
// own resolution; a null image when the area lies outside it.
QImage cutFromDesktop(const QImage& picture, const QRect& desktop, const QRect& area);
}
