#pragma once

class RemoteImageLoader;
class ScreenTable;
class UserSession;

// What the sign-in, reset and registration screens use of the program: the
// signed-in state, the screen table the home screen and the update alert
// come from, and the loader of the contact card's picture. Each screen hands
// it on to the next one it opens.
struct AccountServices {
    UserSession& users;
    ScreenTable& screens;
    RemoteImageLoader& images;
};
