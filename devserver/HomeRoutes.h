#pragma once

class DevCrypto;
class DevState;
class Router;

// The calls of the sign-in screen's side panel and the home window: support
// contacts, version, service nodes and the speech token (keys encrypted),
// banners, feature switches and language lists.
class HomeRoutes {
public:
    static void install(Router& router, DevState& state, const DevCrypto& crypto);
};
