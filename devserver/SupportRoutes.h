#pragma once

class DevState;
class Router;

// The personal centre's calls: the configuration groups "CONTACT" and
// "WEBSITE", the feedback picture upload (kept in memory and served back
// under /uploads/), the feedback message (printed on the console) and the
// customer-service code picture.
namespace SupportRoutes {
void install(Router& router, DevState& state);
}
