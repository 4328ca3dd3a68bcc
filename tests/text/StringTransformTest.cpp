/*
 * Checks changes of case and order, transliteration, removing and counting pieces, and splitting
 * into lines and words. Most functions return a new text, but capitalizeFirstLetter and
 * removeFirstOccurrence change their argument, so their checks reuse one variable and depend on
 * the order of the calls.
 */
#include "text/standalone/StringTransform.h"

#include <gtest/gtest.h>

TEST(StringTransform, CaseAndOrder)
{
    EXPECT_EQ(StringTransform::camelCased("Hello World"), "helloWorld");
    EXPECT_EQ(StringTransform::camelCased("ABC"), "abc");
    // Only the space separates words; the hyphen stays, and the letter after it isn't capitalized.
    EXPECT_EQ(StringTransform::camelCased("one two-three four"), "oneTwo-threeFour");
    EXPECT_EQ(StringTransform::camelCased("a b"), "aB");
    EXPECT_EQ(StringTransform::camelCased(""), "");
    QString s = QStringLiteral("ßtraße");
    StringTransform::capitalizeFirstLetter(s);
    // The capital of ß is SS, so the text grows by one character; overwriting a single QChar
    // wouldn't do.
    EXPECT_EQ(s, QStringLiteral("SStraße"));
    s.clear();
    StringTransform::capitalizeFirstLetter(s);
    EXPECT_EQ(s, QString());
    // Reversal goes by whole characters: the accent stays behind its e and the surrogate pair of 😀
    // keeps its order.
    EXPECT_EQ(StringTransform::reversedText(QStringLiteral("ae\u0301😀")), QStringLiteral("😀e\u0301a"));
}

TEST(StringTransform, Transliteration)
{
    EXPECT_EQ(StringTransform::latinized(QStringLiteral("café naïve Ångström")), "cafe naive Angstrom");
    // Syllables are separated by a space and carry no tone marks.
    EXPECT_EQ(StringTransform::pinyin(QStringLiteral("中国")), "zhong guo");
    EXPECT_EQ(StringTransform::pinyin(QStringLiteral("abc")), "abc");
}

TEST(StringTransform, Pieces)
{
    // Spaces and newlines go, but the tab stays.
    EXPECT_EQ(StringTransform::withoutSpacesAndNewLines("a b\nc\td"), "abc\td");
    // The full-width ５ is a digit in Unicode, yet only ASCII digits are kept.
    EXPECT_EQ(StringTransform::digitsOnly(QStringLiteral("+86 138-1234 ５")), "861381234");
    EXPECT_EQ(StringTransform::removingPrefix("prefix-body", "prefix-"), "body");
    EXPECT_EQ(StringTransform::removingPrefix("body", "x"), "body");
    EXPECT_EQ(StringTransform::removingSuffix("body.txt", ".txt"), "body");
    EXPECT_EQ(StringTransform::removingSuffix("body", ".txt"), "body");
    QString s = "a-b-a";
    StringTransform::removeFirstOccurrence(s, "a");
    EXPECT_EQ(s, "-b-a");
    StringTransform::removeFirstOccurrence(s, "z");
    EXPECT_EQ(s, "-b-a");
    EXPECT_EQ(StringTransform::repeated("ab", 3), "ababab");
    EXPECT_EQ(StringTransform::repeated("ab", 0), "");
    EXPECT_EQ(StringTransform::repeated("ab", -2), "");
    EXPECT_EQ(StringTransform::countOccurrences("banana", "a"), 3);
    EXPECT_EQ(StringTransform::countOccurrences("BaNAna", "a", false), 3);
    EXPECT_EQ(StringTransform::countOccurrences("BaNAna", "a", true), 2);
    // An empty search text counts as no occurrence, not as a match at each position.
    EXPECT_EQ(StringTransform::countOccurrences("banana", ""), 0);
    // The space and b both occur twice; whitespace isn't counted, which leaves b as the answer.
    EXPECT_EQ(StringTransform::mostCommonCharacter("a b b\nc"), "b");
    EXPECT_FALSE(StringTransform::mostCommonCharacter(" \n ").has_value());
}

TEST(StringTransform, LinesAndWords)
{
    // CRLF counts as one break, so no empty line appears between b and c.
    EXPECT_EQ(StringTransform::lines("a\nb\r\nc\rd\u2028e"), (QStringList { "a", "b", "c", "d", "e" }));
    // An empty line in the middle is kept, but the final newline doesn't add one.
    EXPECT_EQ(StringTransform::lines("a\n\nb\n"), (QStringList { "a", "", "b" }));
    EXPECT_TRUE(StringTransform::lines("").isEmpty());
    // The apostrophe and the dash split words too, so "How's" gives "How" and "s".
    EXPECT_EQ(StringTransform::words("Hello, world!  How's\nit—going?"),
        (QStringList { "Hello", "world", "How", "s", "it", "going" }));
    EXPECT_EQ(StringTransform::words(QStringLiteral("你好，世界。")), (QStringList { "你好", "世界" }));
}
