#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Shared pieces of the fuzz targets.
namespace fuzz {

// The application object some of the code under test asks for (its name,
// its thread); made once.
void ensureApp();

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken expectation: prints what and where, then aborts, which libFuzzer
// reports as a crash with the input that caused it.
[[noreturn]] void fail(const char* what, const char* file, int line);

}

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(#condition, __FILE__, __LINE__);                                                              \
    } while (false)
