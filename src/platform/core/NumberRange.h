#pragma once

#include <QtGlobal>
#include <optional>

// A JSON number (a double) truncated to a 64-bit integer; none when it is not
// finite or lies outside the 64-bit range, where the cast is undefined.
inline std::optional<qint64> truncatedInt64(double value)
{
    // -2^63 and 2^63 are exact in a double; NaN fails both comparisons.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(value);
}
