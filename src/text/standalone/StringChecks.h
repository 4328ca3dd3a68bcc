// Not opened by the program: kept for tests on text (blank, digits, mobile, e-mail, URL); only tests use it.
#pragma once

#include <QString>

// Tests on text. Character classes are Unicode's (letters, decimal digits,
// punctuation, white space), not only ASCII.
class StringChecks {
public:
    static bool isBlank(const QString& text);
    static bool isNotBlank(const QString& text) { return !isBlank(text); }
    static bool hasLetters(const QString& text);
    static bool hasNumbers(const QString& text);
    static bool isAlphabetic(const QString& text) { return hasLetters(text) && !hasNumbers(text); }
    // One number in the current locale's notation, white space around it allowed.
    static bool isNumeric(const QString& text);
    // Every character a decimal digit; true for the empty text.
    static bool isDigits(const QString& text);
    static bool containsEmoji(const QString& text);
    // A character from "一" to "龥".
    static bool containsChinese(const QString& text);
    // Not empty and no character twice.
    static bool hasUniqueCharacters(const QString& text);
    // An empty other text is never found.
    static bool contains(const QString& text, const QString& other, bool caseSensitive = true);
    static bool startsWith(const QString& text, const QString& other, bool caseSensitive = true);
    static bool endsWith(const QString& text, const QString& other, bool caseSensitive = true);

    // A regular-expression search anywhere in the text; an invalid pattern
    // matches nothing.
    static bool matches(const QString& text, const QString& pattern);
    static bool isValidMobile(const QString& text);
    static bool isValidEmail(const QString& text);
    static bool isValidIPv4(const QString& text);

    static bool isValidUrl(const QString& text);
    static bool isValidSchemedUrl(const QString& text);
    static bool isValidHttpsUrl(const QString& text);
    static bool isValidHttpUrl(const QString& text);
    static bool isValidFileUrl(const QString& text);
    // An integer from 1 to 65535.
    static bool isValidPort(const QString& text);

    static const QString mobilePattern;
    static const QString emailPattern;
    static const QString ipv4Pattern;
};
