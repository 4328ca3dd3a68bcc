#pragma once

#include "app/AppDelegate.h"
#include "app/PXGlobalOptionManager.h"
#include "app/ScreenTable.h"

// The start-up's own objects for one test: a screen table, the options
// object over it and the main window's delegate, destroyed (the main window
// with them) when the test ends.
struct StartUpParts {
    ScreenTable screens;
    PXGlobalOptionManager options { screens };
    AppDelegate app { screens, options };
};
