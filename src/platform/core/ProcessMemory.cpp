/*
 * Reads one field of the kernel's status text for this process on each query, so nothing is cached
 * between calls. Without glibc, giveBackFreed does nothing.
 */
#include "platform/core/ProcessMemory.h"

#include <QByteArray>
#include <QFile>
#include <malloc.h>

namespace {

// A "Name:   1234 kB" line of /proc/self/status, in KiB; 0 when absent.
long statusKiB(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = name + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS:   1234 kB" loses its prefix and padding, splits into "1234" and "kB", and yields
        // 1234.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

}

namespace ProcessMemory {

long residentKiB()
{
    return statusKiB("VmRSS");
}

long peakResidentKiB()
{
    return statusKiB("VmHWM");
}

void giveBackFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}
