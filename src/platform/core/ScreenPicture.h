#pragma once

#include <QImage>
#include <QRect>

// A picture of what the X server shows in a rectangle of the root window
// (Qt global pixels): through shared memory when the server offers it, else
// by a plain image request. A null image when the program does not run on
// X11 or the server refuses.
namespace ScreenPicture {
QImage grab(const QRect& area);
}
