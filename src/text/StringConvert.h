#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Conversions of text to numbers and flags. Each gives none when the text
// is not exactly a value of the kind.
class StringConvert {
public:
    // An optional "+" or "-", then decimal digits, nothing else; none when
    // out of range.
    static std::optional<qint64> toInt(const QString& text);
    static std::optional<qint8> toInt8(const QString& text);
    static std::optional<qint32> toInt32(const QString& text);
    static std::optional<quint64> toUInt(const QString& text);

    // The C library's single-precision reading in the C locale, which must
    // consume the whole text (decimal, hexadecimal, infinity and NaN forms);
    // none for empty text or text that starts with white space.
    static std::optional<float> toFloat(const QString& text);

    // A number in the locale's notation (decimal separator of the locale,
    // no group separators).
    static std::optional<double> toCGFloat(const QString& text, const QLocale& locale = QLocale::system());
    static std::optional<double> toDouble(const QString& text, const QLocale& locale = QLocale::system());

    // "true"/"1" and "false"/"0", after trimming and lower-casing.
    static std::optional<bool> toBool(const QString& text);
};
