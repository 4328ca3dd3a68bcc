#pragma once

class DevState;
class Router;

// The study-card calls (card information, the users who bound the card,
// paged) and the page a share link opens.
class InviteRoutes {
public:
    static void install(Router& router, DevState& state);
};
