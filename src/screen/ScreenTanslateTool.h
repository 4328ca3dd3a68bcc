#pragma once

#include "screen/SnipSession.h"

// Translation of the remembered region, started by the configurable hot
// key: the stored region shows frozen on its screen with a cancel button and
// is translated a quarter second later. The key again, Esc, a click or
// cancel closes the panels.
class ScreenTanslateTool : public SnipSession {
    Q_OBJECT
public:
    explicit ScreenTanslateTool(const SnipServices& services);
    static ScreenTanslateTool& shared();
    // Opens the panels, or closes them when they are open. Does nothing
    // unless a user is signed in.
    void start();
    void end();

private:
};
