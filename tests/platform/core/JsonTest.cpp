/*
 * Checks how Json::parse and the accessors treat well-formed and broken input. The tests parse
 * short texts, then read the result through string(), toInt(), boolean(), array() and the index
 * operators, which convert between types and give an empty, zero or false value where nothing
 * fits. The last test wraps values directly and writes them back with compact().
 */
#include "platform/core/Json.h"

#include <gtest/gtest.h>

TEST(Json, ParsesScalarsAtTopLevel)
{
    struct Case {
        const char* text;
        // Tells a valid null or object from a failed parse, as all of these give the empty string.
        bool ok;
        const char* asText;
    } cases[] = {
        { "123", true, "123" },
        { "true", true, "true" },
        { "\"abc\"", true, "abc" },
        { "null", true, "" },
        { "1.5", true, "1.5" },
        { "{\"a\":1}", true, "" },
        { "", false, "" },
        { "<html>", false, "" },
        { "{\"a\":", false, "" },
    };
    for (const Case& c : cases) {
        bool ok = false;
        const Json json = Json::parse(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(json.string(), QString::fromUtf8(c.asText)) << c.text;
    }
}

TEST(Json, LenientAccessorsConvert)
{
    const Json json = Json::parse(R"({"id":7,"big":1024.0,"frac":0.25,"s":"42","b":true,"n":null,
        "yes":"Yes","zero":0,"arr":[1,"x"],"obj":{"k":"v"}})");
    EXPECT_EQ(json["id"].string(), "7");
    EXPECT_EQ(json["big"].string(), "1024");
    EXPECT_EQ(json["frac"].string(), "0.25");
    EXPECT_EQ(json["b"].string(), "true");
    EXPECT_EQ(json["n"].string(), "");
    EXPECT_EQ(json["missing"].string(), "");
    EXPECT_EQ(json["s"].toInt(), 42);
    EXPECT_EQ(json["b"].toInt(), 1);
    EXPECT_EQ(json["obj"].toInt(), 0);
    EXPECT_TRUE(json["yes"].boolean());
    EXPECT_FALSE(json["zero"].boolean());
    EXPECT_FALSE(json["missing"].boolean());
    EXPECT_EQ(json["arr"].array().size(), 2);
    EXPECT_EQ(json["arr"][1].string(), "x");
    EXPECT_FALSE(json["arr"][5].exists());
    EXPECT_EQ(json["obj"]["k"].string(), "v");
    // Each step into something absent gives another absent value, so a chain needs no check
    // between its steps.
    EXPECT_FALSE(json["missing"]["deeper"][3].exists());
}

// A reply's integer reads exactly, also beyond 2^53 where a double has gaps;
// a fraction is cut off; a number outside the 64-bit range reads as 0.
TEST(Json, IntegersReadExactlyAndOutOfRangeAsZero)
{
    // 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992. 9.21e18 still
    // fits below 2^63 - 1, about 9.223e18, while 1e19 does not.
    const struct {
        const char* text;
        qint64 expected;
    } cases[] = {
        { "9007199254740993", 9007199254740993LL },
        { "-9007199254740993", -9007199254740993LL },
        { "9223372036854775807", 9223372036854775807LL },
        { "-9223372036854775808", -9223372036854775807LL - 1 },
        { "2.75", 2 },
        { "-2.75", -2 },
        { "9.21e18", 9210000000000000000LL },
        { "1e19", 0 },
        { "-1e300", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        const Json json = Json::parse(c.text, &ok);
        // Zero is an expected value below, so a failed parse must stop the test before it can pass
        // for one.
        ASSERT_TRUE(ok);
        EXPECT_EQ(json.toInt(), c.expected);
    }
}

TEST(Json, CompactTextOfAnyValue)
{
    EXPECT_EQ(Json(QJsonValue(5)).compact(), "5");
    EXPECT_EQ(Json(QJsonValue(QStringLiteral("a\"b"))).compact(), "\"a\\\"b\"");
    EXPECT_EQ(Json(QJsonObject { { "a", 1 } }).compact(), "{\"a\":1}");
    // A default-made value writes nothing, not the word null.
    EXPECT_EQ(Json().compact(), "");
}
