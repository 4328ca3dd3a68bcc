#pragma once

class DevState;
class Router;

// Sign-in, registration, password reset, picture and verification codes,
// the user record, account deletion and the study-card binding.
class AccountRoutes {
public:
    static void install(Router& router, DevState& state);
};
