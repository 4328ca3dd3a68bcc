#include "text/StringConvert.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {
// Sign and digits only; the sign is split off because from_chars takes no "+".
bool splitDecimal(const QString& text, bool* negative, QByteArray* digits)
{
    if (text.isEmpty())
        return false;
    qsizetype start = 0;
    *negative = false;
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        *negative = text.at(0) == QLatin1Char('-');
        start = 1;
    }
    // A sign with no digits after it is not a number.
    if (start >= text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        // Only ASCII digits pass, so other Unicode digits are refused and toLatin1 below loses
        // nothing.
        const ushort u = text.at(i).unicode();
        if (u < '0' || u > '9')
            return false;
    }
    *digits = text.mid(start).toLatin1();
    return true;
}

template <class T> std::optional<T> parseInteger(const QString& text)
{
    bool negative = false;
    QByteArray digits;
    if (!splitDecimal(text, &negative, &digits))
        return std::nullopt;
    // The unsigned 64-bit magnitude has room for 2^63, the size of the smallest qint64, which a
    // signed variable could not hold.
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(digits.constData(), digits.constData() + digits.size(), magnitude);
    // The digits are already checked, so what fails here is a value beyond 64 bits.
    if (result.ec != std::errc() || result.ptr != digits.constData() + digits.size())
        return std::nullopt;
    if (negative) {
        // "-0" is 0 for unsigned types too; other negative values give none there.
        if (magnitude == 0)
            return T(0);
        if constexpr (std::numeric_limits<T>::is_signed) {
            // The negative side reaches one further than the positive: for qint8 the limit is 127
            // + 1 = 128, so "-128" passes and "-129" gives none.
            const unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1ULL;
            if (magnitude > limit)
                return std::nullopt;
            // Subtracting 1 before negating and again after avoids overflow at the minimum: 128
            // becomes 127, -127, then -128. Negating 2^63 directly would not fit in long long.
            return static_cast<T>(-static_cast<long long>(magnitude - 1) - 1);
        } else {
            return std::nullopt;
        }
    }
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(magnitude);
}

locale_t cLocale()
{
    // Created once on first use and kept for the life of the program, so toFloat reads "." as the
    // decimal point whatever locale the process has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

std::optional<double> localeNumber(const QString& text, QLocale locale)
{
    // The locale is a by-value parameter, so this option does not reach the caller's object.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // Infinity and NaN are refused here, whereas toFloat accepts them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
}

std::optional<qint64> StringConvert::toInt(const QString& text)
{
    return parseInteger<qint64>(text);
}

std::optional<qint8> StringConvert::toInt8(const QString& text)
{
    return parseInteger<qint8>(text);
}

std::optional<qint32> StringConvert::toInt32(const QString& text)
{
    return parseInteger<qint32>(text);
}

std::optional<quint64> StringConvert::toUInt(const QString& text)
{
    return parseInteger<quint64>(text);
}

std::optional<float> StringConvert::toFloat(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.at(0);
    // strtof_l skips leading white space by itself, so " 1" would pass without this test.
    if (first == QLatin1Char(' ') || first == QLatin1Char('\t') || first == QLatin1Char('\n')
        || first == QLatin1Char('\v') || first == QLatin1Char('\f') || first == QLatin1Char('\r'))
        return std::nullopt;
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() >= 0x80)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const float value = strtof_l(bytes.constData(), &end, cLocale());
    // Unread characters leave end short of the last byte, as the "x" in "1.5x" does, and give
    // none.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<double> StringConvert::toCGFloat(const QString& text, const QLocale& locale)
{
    return localeNumber(text, locale);
}

std::optional<double> StringConvert::toDouble(const QString& text, const QLocale& locale)
{
    return localeNumber(text, locale);
}

std::optional<bool> StringConvert::toBool(const QString& text)
{
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}
