// Not opened by the program: kept for character and range access on text; only tests use it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Character and range access. A character is a user-perceived character
// (grapheme cluster), returned as a short text; positions and counts are
// in characters and start at 0.
class StringRange {
public:
    static QStringList charactersArray(const QString& text);
    static int count(const QString& text);

    // None unless 0 <= position < count.
    static std::optional<QString> safeCharacter(const QString& text, int position);
    // The character at the position; the empty text when out of range.
    static QString character(const QString& text, int position);
    static std::optional<QString> firstCharacterAsString(const QString& text);
    static std::optional<QString> lastCharacterAsString(const QString& text);

    // The characters from max(from, 0) for (to - from) characters; none when
    // to < from or the range leaves the text. A negative from lengthens the
    // range: substring("abcdef", -2, 3) is "abcde".
    static std::optional<QString> substring(const QString& text, int from, int to);
    // The same up to and including `through`; empty when through = from - 1.
    static std::optional<QString> substringThrough(const QString& text, int from, int through);
    // Length characters from `from`, cut at the end of the text; none when
    // length < 0, from < 0 or from >= count.
    static std::optional<QString> slicing(const QString& text, int from, int length);

    // In place: the text becomes the range when there is one, else stays.
    static void slice(QString& text, int from, int length);
    static void sliceRange(QString& text, int from, int to);
    static void sliceFrom(QString& text, int position);
    // Longer than length (> 0): the first length characters and the trailing text.
    static void truncate(QString& text, int length, const std::optional<QString>& trailing = std::nullopt);
};
