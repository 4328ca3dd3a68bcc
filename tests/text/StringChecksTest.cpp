/*
 * Fixes the behaviour of the string checks by example, mostly at the edges: empty input, letters
 * beyond ASCII, the ends of ranges and the case of letters. The empty string deserves the most
 * care, because the checks do not agree on it and callers may lean on either answer. The longer
 * list of validators is run from one table, so a new case is just a new row.
 */
#include "text/standalone/StringChecks.h"

#include <QList>
#include <gtest/gtest.h>

TEST(StringChecks, ClassesOfCharacters)
{
    EXPECT_TRUE(StringChecks::isBlank(" \n\t"));
    // An empty string passes the checks that look for an unwanted character, isBlank and isDigits,
    // but fails isNumeric, which needs a number to be there.
    EXPECT_TRUE(StringChecks::isBlank(""));
    EXPECT_TRUE(StringChecks::isNotBlank(" a "));
    // Letters are not limited to ASCII: é counts.
    EXPECT_TRUE(StringChecks::isAlphabetic("abcé"));
    EXPECT_FALSE(StringChecks::isAlphabetic("abc1"));
    EXPECT_TRUE(StringChecks::hasNumbers("第3"));
    EXPECT_TRUE(StringChecks::isDigits(""));
    EXPECT_TRUE(StringChecks::isDigits("0123"));
    EXPECT_FALSE(StringChecks::isDigits("12a"));
    // Spaces around the number are allowed, but the rest must be a number as a whole, so "12abc"
    // fails.
    EXPECT_TRUE(StringChecks::isNumeric(" 12 "));
    EXPECT_FALSE(StringChecks::isNumeric("12abc"));
    EXPECT_FALSE(StringChecks::isNumeric(""));
}

TEST(StringChecks, EmojiChineseAndUniqueness)
{
    EXPECT_TRUE(StringChecks::containsEmoji(QStringLiteral("\u00A9")));
    EXPECT_TRUE(StringChecks::containsEmoji(QStringLiteral("ok 😀")));
    EXPECT_TRUE(StringChecks::containsEmoji(QStringLiteral("🤖")));
    EXPECT_FALSE(StringChecks::containsEmoji(QStringLiteral("plain 中文")));
    EXPECT_FALSE(StringChecks::containsEmoji(QString()));
    EXPECT_TRUE(StringChecks::containsChinese(QStringLiteral("hello 世界")));
    // This character is U+9FA5, the last one accepted; U+9FA6, checked below, is already outside
    // the range.
    EXPECT_TRUE(StringChecks::containsChinese(QStringLiteral("龥")));
    EXPECT_FALSE(StringChecks::containsChinese(QStringLiteral("hello")));
    EXPECT_FALSE(StringChecks::containsChinese(QStringLiteral("\u9FA6")));
    EXPECT_TRUE(StringChecks::hasUniqueCharacters("abc"));
    EXPECT_FALSE(StringChecks::hasUniqueCharacters("abca"));
    // An empty string has no characters to be unique, and the answer is false, not true.
    EXPECT_FALSE(StringChecks::hasUniqueCharacters(""));
}

TEST(StringChecks, ContainsStartsAndEndsWith)
{
    // An empty needle is never found, whichever case mode is used. QString::contains says the
    // opposite, so the two cannot be swapped freely.
    EXPECT_FALSE(StringChecks::contains("abc", "", true));
    EXPECT_FALSE(StringChecks::contains("abc", "", false));
    // The last argument asks for case-sensitive matching: "ELL" is found in "Hello" with false and
    // not with true.
    EXPECT_TRUE(StringChecks::contains("Hello", "ELL", false));
    EXPECT_FALSE(StringChecks::contains("Hello", "ELL", true));
    EXPECT_TRUE(StringChecks::startsWith("Hello", "he", false));
    EXPECT_FALSE(StringChecks::startsWith("Hello", "he", true));
    EXPECT_TRUE(StringChecks::endsWith("Hello", "LO", false));
    EXPECT_FALSE(StringChecks::endsWith("Hello", "LO", true));
}

TEST(StringChecks, Patterns)
{
    struct Case {
        // A plain function pointer, so a validator needs exactly this signature to go into the
        // table.
        bool (*check)(const QString&);
        const char* text;
        bool valid;
    };
    // Many rows sit in pairs on both sides of a limit: ports 1 and 65535 pass while 0 and 65536
    // fail, and an address part of 255 passes while 256 fails. Mobile numbers need 11 digits and
    // an accepted prefix, so 150 passes and 154 does not. The http scheme must be in lower case,
    // and isValidUrl takes a relative path that isValidSchemedUrl refuses.
    const QList<Case> cases = {
        { StringChecks::isValidMobile, "13812345678", true },
        { StringChecks::isValidMobile, "15012345678", true },
        { StringChecks::isValidMobile, "15412345678", false },
        { StringChecks::isValidMobile, "12812345678", false },
        { StringChecks::isValidMobile, "1381234567", false },
        { StringChecks::isValidEmail, "user.name+tag@example.com", true },
        { StringChecks::isValidEmail, "用户@example.com", true },
        { StringChecks::isValidEmail, "user@[192.168.0.1]", true },
        { StringChecks::isValidEmail, "user@", false },
        { StringChecks::isValidEmail, "no at sign", false },
        { StringChecks::isValidIPv4, "192.168.0.1", true },
        { StringChecks::isValidIPv4, "255.255.255.255", true },
        { StringChecks::isValidIPv4, "256.1.1.1", false },
        { StringChecks::isValidIPv4, "1.2.3", false },
        { StringChecks::isValidPort, "65535", true },
        { StringChecks::isValidPort, "1", true },
        { StringChecks::isValidPort, "0", false },
        { StringChecks::isValidPort, "65536", false },
        { StringChecks::isValidPort, "80a", false },
        { StringChecks::isValidHttpsUrl, "https://example.com/a", true },
        { StringChecks::isValidHttpsUrl, "http://example.com", false },
        { StringChecks::isValidHttpUrl, "http://example.com", true },
        { StringChecks::isValidHttpUrl, "HTTP://example.com", false },
        { StringChecks::isValidFileUrl, "file:///tmp/a.txt", true },
        { StringChecks::isValidFileUrl, "https://x", false },
        { StringChecks::isValidSchemedUrl, "mailto:a@b.c", true },
        { StringChecks::isValidSchemedUrl, "relative/path", false },
        { StringChecks::isValidUrl, "relative/path", true },
        { StringChecks::isValidUrl, "", false },
        { StringChecks::isValidUrl, "http://exa mple.com", false },
    };
    // The text is printed with a failure because the rows share this one expectation and its line
    // number would not tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.valid) << c.text;
    // The pattern may match any part of the text, as the digits at the end do here. A malformed
    // pattern, such as the unclosed group below, gives false.
    EXPECT_TRUE(StringChecks::matches("abc123", "\\d+"));
    EXPECT_FALSE(StringChecks::matches("abc", "("));
}
