#pragma once

class Defaults;
class HomeToolWindows;
class PXGlobalOptionManager;
class RemoteImageLoader;
class ScreenTable;
class UserSession;

// What the home screen uses of the program: the signed-in state, the screen
// table its pages and cards come from, the tool windows it opens and the
// options object that owns the subtitle window, the settings the start-up
// replies are stored in, and the loader of the avatar and banner pictures.
struct HomeServices {
    UserSession& users;
    ScreenTable& screens;
    HomeToolWindows& toolWindows;
    PXGlobalOptionManager& options;
    Defaults& defaults;
    RemoteImageLoader& images;
};
