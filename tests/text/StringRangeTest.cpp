/*
 * Checks access to text by character position, where a character is a grapheme cluster and not a
 * QChar. Functions that return a piece report a bad range with an empty optional, except
 * character, which gives an empty string. The in-place ones leave the text as it was. Bounds come
 * in three forms: half-open for substring and sliceRange, closed for substringThrough, and start
 * plus length for slicing and slice.
 */
#include "text/standalone/StringRange.h"

#include <QList>
#include <gtest/gtest.h>

namespace {
// Six characters at indices 0 to 5; 6 is a valid end position but no valid character index.
const QString abc = QStringLiteral("abcdef");
}

TEST(StringRange, CharactersAreGraphemeClusters)
{
    // Five QChars but three characters: e with its combining accent, the surrogate pair of 😀, and
    // 中.
    const QString text = QStringLiteral("e\u0301😀中");
    EXPECT_EQ(StringRange::count(text), 3);
    EXPECT_EQ(StringRange::character(text, 0), QStringLiteral("e\u0301"));
    EXPECT_EQ(StringRange::character(text, 1), QStringLiteral("😀"));
    EXPECT_EQ(StringRange::lastCharacterAsString(text), QStringLiteral("中"));
    EXPECT_EQ(StringRange::substring(text, 1, 3), QStringLiteral("😀中"));
}

TEST(StringRange, OutOfRangeAccessGivesNothingAndNeverCrashes)
{
    EXPECT_FALSE(StringRange::safeCharacter(abc, 6).has_value());
    EXPECT_FALSE(StringRange::safeCharacter(abc, -1).has_value());
    EXPECT_EQ(StringRange::character(abc, 99), QString());
    EXPECT_EQ(StringRange::character(QString(), 0), QString());
    EXPECT_FALSE(StringRange::firstCharacterAsString(QString()).has_value());
    EXPECT_FALSE(StringRange::lastCharacterAsString(QString()).has_value());
    EXPECT_EQ(StringRange::firstCharacterAsString(abc), "a");
}

TEST(StringRange, Ranges)
{
    struct Case {
        const char* what;
        std::optional<QString> got;
        std::optional<QString> expected;
    };
    // A negative start moves to 0 but the length is kept: -2 to 3 spans 5 characters, hence
    // "abcde" and not "abc". An end past the text is refused by substring, yet slicing(4,10) is
    // cut to "ef". The closed range 2 to 1 equals the half-open 2 to 2 and is empty, while 3 to 1
    // is reversed and refused. Start 6 works for substring(6,6) but not for slicing.
    const QList<Case> cases = {
        { "substring(1,3)", StringRange::substring(abc, 1, 3), QStringLiteral("bc") },
        { "substring(-2,3)", StringRange::substring(abc, -2, 3), QStringLiteral("abcde") },
        { "substring(4,9)", StringRange::substring(abc, 4, 9), std::nullopt },
        { "substring(3,1)", StringRange::substring(abc, 3, 1), std::nullopt },
        { "substring(6,6)", StringRange::substring(abc, 6, 6), QString() },
        { "substring(7,7)", StringRange::substring(abc, 7, 7), std::nullopt },
        { "substringThrough(1,3)", StringRange::substringThrough(abc, 1, 3), QStringLiteral("bcd") },
        { "substringThrough(2,1)", StringRange::substringThrough(abc, 2, 1), QString() },
        { "substringThrough(3,1)", StringRange::substringThrough(abc, 3, 1), std::nullopt },
        { "substringThrough(0,5)", StringRange::substringThrough(abc, 0, 5), abc },
        { "slicing(4,10)", StringRange::slicing(abc, 4, 10), QStringLiteral("ef") },
        { "slicing(2,0)", StringRange::slicing(abc, 2, 0), QString() },
        { "slicing(1,2)", StringRange::slicing(abc, 1, 2), QStringLiteral("bc") },
        { "slicing(-1,2)", StringRange::slicing(abc, -1, 2), std::nullopt },
        { "slicing(6,1)", StringRange::slicing(abc, 6, 1), std::nullopt },
        { "slicing(1,-1)", StringRange::slicing(abc, 1, -1), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(StringRange, InPlaceOperationsKeepTheTextWhenThereIsNoRange)
{
    QString s = abc;
    StringRange::slice(s, 1, 2);
    EXPECT_EQ(s, "bc");
    s = abc;
    StringRange::slice(s, 9, 2);
    EXPECT_EQ(s, abc);
    // Reversed bounds change nothing, so the next call still works on the full "abcdef" and takes
    // indices 2 and 3.
    StringRange::sliceRange(s, 3, 1);
    EXPECT_EQ(s, abc);
    StringRange::sliceRange(s, 2, 4);
    EXPECT_EQ(s, "cd");
    s = abc;
    // A start equal to the length leaves the text whole; it doesn't empty it.
    StringRange::sliceFrom(s, 6);
    EXPECT_EQ(s, abc);
    StringRange::sliceFrom(s, 4);
    EXPECT_EQ(s, "ef");

    s = abc;
    // The limit counts only the kept characters, so the result is 3 plus 3 long. Text that already
    // fits gets no trailing dots.
    StringRange::truncate(s, 3, QStringLiteral("..."));
    EXPECT_EQ(s, "abc...");
    s = "abc";
    StringRange::truncate(s, 3, QStringLiteral("..."));
    EXPECT_EQ(s, "abc");
    s = abc;
    // A limit of 0 counts as no valid request and keeps the text, so truncate can't be used to
    // clear a string.
    StringRange::truncate(s, 0, QStringLiteral("..."));
    EXPECT_EQ(s, abc);
    StringRange::truncate(s, 2);
    EXPECT_EQ(s, "ab");
}
