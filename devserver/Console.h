#pragma once

#include <QString>

// Line output of the development server. Every line goes to standard output
// and is flushed at once, so a parent process reading the pipe sees it
// without delay (tests read the first line to learn the port).
class Console {
public:
    static void line(const QString& text);
    static void error(const QString& text);
};
