/*
 * Gives the fuzz targets a lazily created application object and a check failure that prints and
 * aborts.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    // Static because QCoreApplication refers to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "corvel-fuzz";
    static char* argv[] = { name, nullptr };
    QCoreApplication::setOrganizationName(QStringLiteral("corvel"));
    QCoreApplication::setApplicationName(QStringLiteral("corvel"));
    new QCoreApplication(argc, argv);
}

void fail(const char* what, const char* file, int line)
{
    // Both streams: long runs close stderr to keep the program's log out.
    std::fprintf(stdout, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    // abort does not promise to flush buffered output, so each stream is flushed first.
    std::fflush(stdout);
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

}
