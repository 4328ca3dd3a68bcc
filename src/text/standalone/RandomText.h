// Not opened by the program: kept for random text from the system's random source; only tests use it.
#pragma once

#include <QString>

// Random text from the system's random source. Not for keys or tokens.
class RandomText {
public:
    // Length characters drawn uniformly from the alphabet; "" when the
    // length is below 1 or the alphabet is empty.
    static QString randomString(int length, const QString& alphabet);
    static QString randomDigits(int length) { return randomString(length, QStringLiteral("0123456789")); }
};
