/*
 * Checks MD5 digests, percent encoding, Base64 and an ASCII escape form against fixed outputs, and
 * decodes most of them again. Failed decoding shows up in two ways: percentDecoded hands its input
 * back unchanged, while the Base64 and escape decoders return an empty optional.
 */
#include "text/StringEncoding.h"

#include <QList>
#include <gtest/gtest.h>

TEST(StringEncoding, Md5MatchesTheReferenceValues)
{
    EXPECT_EQ(StringEncoding::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringEncoding::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(StringEncoding::md5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(StringEncoding::md5(QStringLiteral("中")), "aed1dfbc31703955e64806b799b67645");
}

TEST(StringEncoding, PercentEncodingByCharacterSet)
{
    // The unreserved set also escapes & and =, so the result fits inside a single query value;
    // queryAllowed below keeps them as separators. 中 becomes its three UTF-8 bytes, E4 B8 AD.
    EXPECT_EQ(StringEncoding::percentEncoded(QStringLiteral("a b&c=中"), StringEncoding::unreservedAllowed),
        "a%20b%26c%3D%E4%B8%AD");
    EXPECT_EQ(
        StringEncoding::percentEncoded(QStringLiteral("a b&c=中"), StringEncoding::queryAllowed), "a%20b&c=%E4%B8%AD");
    EXPECT_EQ(StringEncoding::percentEncoded("/a b/", StringEncoding::pathAllowed), "/a%20b/");
    EXPECT_EQ(StringEncoding::percentDecoded("a%20b%26c%3D%E4%B8%AD"), QStringLiteral("a b&c=中"));
    // A lone %, digits that aren't hexadecimal and bytes that aren't complete UTF-8 all leave the
    // input as it was. %E4%B8 is 中 without its last byte.
    for (const char* bad : { "100%", "%zz", "%FF%FE", "%E4%B8" })
        EXPECT_EQ(StringEncoding::percentDecoded(QString::fromLatin1(bad)), QString::fromLatin1(bad)) << bad;
}

TEST(StringEncoding, Base64LinesAndLenientDecoding)
{
    // 60 bytes encode to 60 / 3 * 4 = 80 characters. A limit of 64 splits them into 64 and 16 with
    // one break; a limit of 76 leaves 76 and 4.
    const QString text(60, QLatin1Char('x'));
    Base64Options lines;
    lines.lineLength = 64;
    const QString encoded = StringEncoding::base64Encoded(text, lines);
    // No line ending has been set yet, so this also fixes CRLF as the default.
    EXPECT_EQ(encoded.split("\r\n").first().size(), 64);
    EXPECT_EQ(encoded.count("\r\n"), 1);
    lines.lineEnding = Base64LineEnding::LF;
    lines.lineLength = 76;
    EXPECT_EQ(StringEncoding::base64Encoded(text, lines).split('\n').first().size(), 76);
    EXPECT_EQ(StringEncoding::base64Encoded("abc"), "YWJj");
    EXPECT_EQ(StringEncoding::base64EncodedData("abc"), QByteArray("YWJj"));

    // The encoded text still holds its CRLF, so the text decoder has to skip line breaks.
    EXPECT_EQ(StringEncoding::base64Decoded(encoded), text);
    EXPECT_EQ(StringEncoding::base64Decoded("5L2g\r\n5aW9"), QStringLiteral("你好"));
    // Padding is required: YWI is one = short of a group of four.
    EXPECT_FALSE(StringEncoding::base64Decoded("YWI").has_value());
    EXPECT_FALSE(StringEncoding::base64Decoded("/w==").has_value()); // 0xFF is not UTF-8
    EXPECT_EQ(StringEncoding::base64Decoded("/w==", QStringConverter::Latin1), QStringLiteral("\u00FF"));

    // The data decoder refuses a space by default and skips it only when the option is set.
    EXPECT_FALSE(StringEncoding::base64DecodedData("YW Jj").has_value());
    EXPECT_EQ(StringEncoding::base64DecodedData("YW Jj", Base64DecodingOptions { true }), QByteArray("abc"));
}

TEST(StringEncoding, NonLossyAsciiEscapesRoundTrip)
{
    struct Case {
        QString text;
        QString escaped;
    };
    // Each row is read in both directions. é is 0xE9, or 233, written as octal 351; 中 takes four
    // hex digits, and 😀 takes one escape for each half of its surrogate pair. The backslash is
    // doubled so that it can't be taken for the start of an escape.
    const QList<Case> cases = {
        { QStringLiteral("plain"), QStringLiteral("plain") },
        { QStringLiteral("中"), QStringLiteral("\\u4e2d") },
        { QStringLiteral("é"), QStringLiteral("\\351") },
        { QStringLiteral("a\\b"), QStringLiteral("a\\\\b") },
        { QStringLiteral("😀"), QStringLiteral("\\ud83d\\ude00") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringEncoding::emojiEscaped(c.text), c.escaped) << c.text.toStdString();
        EXPECT_EQ(StringEncoding::emojiUnescaped(c.escaped), c.text) << c.escaped.toStdString();
    }
    // Escaping stops at the embedded NUL, so "cd" is dropped. The explicit length 5 is what gets
    // the text past the NUL into the QString.
    EXPECT_EQ(StringEncoding::emojiEscaped(QString::fromUtf16(u"ab\0cd", 5)), "ab");
    // Escaped text must be pure ASCII, and a high surrogate without its low half is refused.
    EXPECT_FALSE(StringEncoding::emojiUnescaped(QStringLiteral("中")).has_value());
    EXPECT_FALSE(StringEncoding::emojiUnescaped(QStringLiteral("\\ud83d")).has_value());
}
