// Not opened by the program: kept for transformations of text; only tests use it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Transformations of text. Characters are user-perceived characters.
class StringTransform {
public:
    // White space and line breaks removed at both ends.
    static QString trimmed(const QString& text) { return text.trimmed(); }
    static void trim(QString& text) { text = text.trimmed(); }
    // Every " " and every line feed removed; other white space stays.
    static QString withoutSpacesAndNewLines(const QString& text);
    static QString reversedText(const QString& text);
    static void reverse(QString& text) { text = reversedText(text); }
    // "Hello World" -> "helloWorld"; "" -> "".
    static QString camelCased(const QString& text);
    // The first character upper-cased (it may grow, "ß" -> "SS").
    static void capitalizeFirstLetter(QString& text);
    // Accents folded away: "é" -> "e".
    static QString latinized(const QString& text);
    // Latin transliteration without combining marks: "中国" -> "zhong guo".
    static QString pinyin(const QString& text);
    // Only the characters "0" to "9".
    static QString digitsOnly(const QString& text);
    static QString removingPrefix(const QString& text, const QString& prefix);
    static QString removingSuffix(const QString& text, const QString& suffix);
    static void removeFirstOccurrence(QString& text, const QString& other);
    // Empty when count <= 0.
    static QString repeated(const QString& text, int count);
    static int countOccurrences(const QString& text, const QString& other, bool caseSensitive = true);
    // A most frequent character, blanks and line feeds not counted.
    static std::optional<QString> mostCommonCharacter(const QString& text);
    // Lines split at LF, CR, CR LF, U+0085, U+2028 and U+2029, without the breaks.
    static QStringList lines(const QString& text);
    // Pieces between white space, line breaks and punctuation; no empty pieces.
    static QStringList words(const QString& text);
};
