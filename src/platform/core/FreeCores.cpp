#include "platform/core/FreeCores.h"

#include <algorithm>
#include <fstream>
#include <sched.h>
#include <string>

namespace FreeCores {

int now()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    const int cores = CPU_COUNT(&allowed);
    // "0.52 0.58 0.59 3/1234 5678": the fourth field counts the threads
    // ready to run against all of them.
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen, threads;
    if (!(loadavg >> one >> five >> fifteen >> threads))
        return 0;
    const int running = std::atoi(threads.c_str());
    if (running <= 0)
        return 0;
    return std::max(0, cores - running);
}

}
