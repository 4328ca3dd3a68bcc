#pragma once

class DevCrypto;
class DevState;
class Router;

// The calls of the settings window: the list of super-precision service
// nodes the user chooses from (keys encrypted).
class SettingsRoutes {
public:
    static void install(Router& router, DevState& state, const DevCrypto& crypto);
};
