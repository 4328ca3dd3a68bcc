/*
 * Pins down how text is parsed into integers, floats, locale numbers and booleans, and how JSON
 * objects go to text and back. The parsers return an optional, so a parsed zero or false stays
 * distinct from a failed parse. Lists of inputs run through one loop that prints the offending
 * text when a check fails. The tests share no state.
 */
#include "text/StringConvert.h"

#include "text/JsonText.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

TEST(StringConvert, IntegersTakeASignAndDigitsOnly)
{
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    // Both limits of qint64 parse, while 9223372036854775808, one above the maximum, gives nullopt
    // instead of wrapping or clamping. The last row holds Arabic-Indic digits, so a digit test by
    // Unicode category would be too wide.
    for (const Case& c : { Case { "42", 42 }, Case { "+7", 7 }, Case { "-1441", -1441 }, Case { "0", 0 },
             Case { "9223372036854775807", std::numeric_limits<qint64>::max() },
             Case { "-9223372036854775808", std::numeric_limits<qint64>::min() },
             Case { "9223372036854775808", std::nullopt }, Case { "", std::nullopt }, Case { "+", std::nullopt },
             Case { " 1", std::nullopt }, Case { "1 ", std::nullopt }, Case { "0x10", std::nullopt },
             Case { "1,000", std::nullopt }, Case { "1.0", std::nullopt }, Case { "١٢", std::nullopt } }) {
        EXPECT_EQ(StringConvert::toInt(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(StringConvert, NarrowAndUnsignedIntegersCheckTheirRange)
{
    EXPECT_EQ(StringConvert::toInt8("127"), qint8(127));
    EXPECT_EQ(StringConvert::toInt8("-128"), qint8(-128));
    // 128 is one above the qint8 maximum; a plain narrowing cast would turn it into -128.
    EXPECT_FALSE(StringConvert::toInt8("128").has_value());
    EXPECT_EQ(StringConvert::toInt32("-2147483648"), std::numeric_limits<qint32>::min());
    EXPECT_FALSE(StringConvert::toInt32("2147483648").has_value());
    EXPECT_EQ(StringConvert::toUInt("18446744073709551615"), std::numeric_limits<quint64>::max());
    EXPECT_FALSE(StringConvert::toUInt("18446744073709551616").has_value());
    EXPECT_FALSE(StringConvert::toUInt("-1").has_value());
}

TEST(StringConvert, FloatsMustBeConsumedWhole)
{
    EXPECT_EQ(StringConvert::toFloat("1.5"), 1.5f);
    EXPECT_EQ(StringConvert::toFloat("1e3"), 1000.0f);
    // Hexadecimal floats are accepted: 0x1p3 is 1 times 2 to the power 3, which is 8.
    EXPECT_EQ(StringConvert::toFloat("0x1p3"), 8.0f);
    EXPECT_EQ(StringConvert::toFloat("-2"), -2.0f);
    EXPECT_TRUE(std::isinf(*StringConvert::toFloat("inf")));
    // NaN never equals itself, so isnan is needed here in place of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*StringConvert::toFloat("nan")));
    // The C function strtof skips leading whitespace and stops at the first character it can't
    // use, so relying on it alone would let " 1.5" and "1.5x" through.
    for (const char* bad : { "", " 1.5", "1.5 ", "\t1", "1,5", "abc", "1.5x" })
        EXPECT_FALSE(StringConvert::toFloat(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(StringConvert, LocaleNumbersUseTheLocalesSeparator)
{
    EXPECT_EQ(StringConvert::toCGFloat("1,5", QLocale(QLocale::German)), 1.5);
    EXPECT_EQ(StringConvert::toDouble("1.5", QLocale(QLocale::English)), 1.5);
    EXPECT_EQ(StringConvert::toCGFloat("16", QLocale(QLocale::Chinese)), 16.0);
    // The dot is the group separator in German, and a single digit after it is no valid group, so
    // the text is refused and not read as 15.
    EXPECT_FALSE(StringConvert::toDouble("1.5", QLocale(QLocale::German)).has_value());
    EXPECT_FALSE(StringConvert::toDouble("abc", QLocale(QLocale::English)).has_value());
    EXPECT_FALSE(StringConvert::toDouble("", QLocale(QLocale::English)).has_value());
}

TEST(StringConvert, Flags)
{
    // Unlike the integer and float parsers, this one ignores surrounding whitespace, and also
    // case.
    EXPECT_EQ(StringConvert::toBool("  TRUE \n"), true);
    EXPECT_EQ(StringConvert::toBool("1"), true);
    EXPECT_EQ(StringConvert::toBool("False"), false);
    EXPECT_EQ(StringConvert::toBool("0"), false);
    EXPECT_FALSE(StringConvert::toBool("yes").has_value());
    EXPECT_FALSE(StringConvert::toBool("").has_value());
}

TEST(JsonText, ObjectsFromTextAndBack)
{
    // Malformed text and valid JSON whose top level is an array or a string both give an empty
    // object, so a caller can't tell them from a real {}.
    for (const char* bad : { "", "not json", "[1,2]", "\"text\"", "{\"a\":" })
        EXPECT_TRUE(jsonObjectFromString(QString::fromLatin1(bad)).isEmpty()) << bad;
    const QJsonObject o = jsonObjectFromString(R"({"type":1,"text":"你好"})");
    EXPECT_EQ(o.value("type").toInt(), 1);
    EXPECT_EQ(o.value("text").toString(), "你好");

    const QString text = jsonStringFromObject(QJsonObject { { "shareId", "s1" }, { "isSentence", true }, { "n", 2 } });
    // No key or value here holds a space or newline, so finding one would mean indented output
    // instead of the compact form.
    EXPECT_FALSE(text.contains(' '));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(jsonObjectFromString(text), (QJsonObject { { "shareId", "s1" }, { "isSentence", true }, { "n", 2 } }));
}
