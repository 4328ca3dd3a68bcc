/*
 * Holds the flag that ServiceSlot<T>::get() consults, and aborts with the type's name on stderr.
 */
#include "platform/core/ServiceSlot.h"

#include <cstdio>
#include <cstdlib>

bool& ServiceSlots::programOwns()
{
    static bool owns = false;
    return owns;
}

void ServiceSlots::reachedBeforeBuilt(const char* typeName)
{
    std::fprintf(stderr, "a service was reached before the program built it: %s\n", typeName);
    std::abort();
}
