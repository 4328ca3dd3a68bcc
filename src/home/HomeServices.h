#pragma once

class HomeToolWindows;
class PXGlobalOptionManager;
class RemoteImageLoader;
class ScreenTable;
class UserSession;

// What the home screen uses of the program: the signed-in state, the screen
// table its pages and cards come from, the tool windows it opens and the
// options object that owns the subtitle window, and the loader of the
// avatar and banner pictures.
struct HomeServices {
    UserSession& users;
    ScreenTable& screens;
    HomeToolWindows& toolWindows;
    PXGlobalOptionManager& options;
    RemoteImageLoader& images;
};
