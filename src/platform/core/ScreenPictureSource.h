#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Where the pictures of the screen come from before a capture opens. On X11
// ScreenPicture reads the X server directly and nothing needs preparing. In
// a Wayland session XWayland sees only its own windows, so the desktop's
// screenshot portal takes a picture of the whole desktop first; prepare()
// holds it for ScreenPicture::grab until release().
namespace ScreenPictureSource {

// True when prepare() must run before a capture (a Wayland session).
bool needsPreparation();

// Asks the desktop for its picture; done runs once on the GUI thread, with
// an empty message once the picture is held, else with the message for the
// user. A second prepare while one is under way is refused with done not
// called (returns false).
bool prepare(QObject* context, std::function<void(const QString& message)> done);
bool preparing();

// Drops the held picture.
void release();

}
