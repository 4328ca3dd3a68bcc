#pragma once

class Router;

// Picture translation: "/api/Translation/BaiduTanslation" takes the picture
// in the multipart part "file" and the languages in the query ("from",
// "to"), and answers a translated picture it draws (a stand-in text on
// white boxes over the picture) with "sumSrc" and "sumDst"; a missing
// language, a missing picture or one that does not decode gets an
// "error_code" with its "error_msg".
class PictureRoutes {
public:
    static void install(Router& router);
};
