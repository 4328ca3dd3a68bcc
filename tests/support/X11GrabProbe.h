#pragma once

#include <QString>

// Asks the X server, through a connection of its own, whether some client
// holds a passive grab of a key combination on the root window: it tries the
// grab itself and sees whether the server refuses it. keysymName: an X keysym
// name ("Escape", "t"); mask: X modifier bits (Mod4Mask = 64, Mod1Mask = 8,
// ControlMask = 4).
namespace X11GrabProbe {
bool isGrabbedElsewhere(const QString& keysymName, unsigned mask);
}
