#pragma once

#include <QString>

class Router;

// The operator's text-translation endpoint: POST {"text"} to
// "/translation_<from>_<to>" (and the alternative host's
// "/alt/translation_<from>_<to>") answers {"text", "translated_text"}.
class TranslationRoutes {
public:
    static void install(Router& router);
    // The deterministic stand-in translation of a text into a language code.
    static QString translate(const QString& text, const QString& to);
};
