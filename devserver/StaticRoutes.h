#pragma once

class Router;

// Pictures and small pages behind the addresses the seed hands out:
// "/static/<name>.png" and "/pages/<name>", and a short note at "/".
class StaticRoutes {
public:
    static void install(Router& router);
};
