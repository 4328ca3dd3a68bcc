/*
 * Answers yes-or-no questions about text: which characters it holds, how it starts or ends, and
 * whether it has the form of a phone number, mail address, IPv4 address, URL or port. Character
 * checks go through anyScalar or the pieces from StringRange, pattern checks through matches, and
 * URL checks through parseUrl, with writtenScheme on top where the spelling of the scheme counts.
 * Apart from the shared constant patterns there is no state, so calls may come in any order.
 */
#include "text/standalone/StringChecks.h"

#include "text/StringConvert.h"
#include "text/standalone/StringRange.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <cmath>

// Eleven digits in all: a three-digit prefix, then eight more. The class [^4,\D] is a double
// negative that leaves the digits other than 4, so prefix 154 fails.
const QString StringChecks::mobilePattern
    = QStringLiteral(R"re(^((13[0-9])|(15[^4,\D])|(17[0,0-9])|(18[0,0-9]))\d{8}$)re");
// Before the "@" stands a run of dot-separated words or a quoted string; after it, a name with at
// least one dot or an address in square brackets. "a@b" therefore fails.
const QString StringChecks::emailPattern = QStringLiteral(
    R"re(^(?:[\p{L}0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[\p{L}0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[\p{L}0-9](?:[a-z0-9-]*[\p{L}0-9])?\.)+[\p{L}0-9](?:[\p{L}0-9-]*[\p{L}0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[\p{L}0-9-]*[\p{L}0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\])$)re");
// Three parts followed by a dot, then one without. The alternatives limit a part to 0 to 255, so
// "256" fails, while leading zeros such as "01" pass.
const QString StringChecks::ipv4Pattern = QStringLiteral(
    R"re(^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$)re");

namespace {
bool anyScalar(const QString& text, bool (*pred)(char32_t))
{
    // Going by code points hands the test a character beyond U+FFFF whole, not as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (pred(c))
            return true;
    }
    return false;
}

std::optional<QUrl> parseUrl(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The scheme exactly as written (up to the first ":"), when the text parses.
QString writtenScheme(const QString& text)
{
    const std::optional<QUrl> url = parseUrl(text);
    // Relative text such as "page.html" parses as a URL but has no scheme, and gives "".
    if (!url || url->scheme().isEmpty())
        return QString();
    return text.left(text.indexOf(QLatin1Char(':')));
}
}

bool StringChecks::isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool StringChecks::hasLetters(const QString& text)
{
    return anyScalar(text, [](char32_t c) { return QChar::isLetter(c); });
}

bool StringChecks::hasNumbers(const QString& text)
{
    // Decimal digits of any script count, but other number characters such as "½" do not.
    return anyScalar(text, [](char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; });
}

bool StringChecks::isNumeric(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    const double value = QLocale::system().toDouble(trimmed, &ok);
    return ok && std::isfinite(value);
}

bool StringChecks::isDigits(const QString& text)
{
    // Empty text has no character that fails, so the result is true, while isNumeric gives false
    // for it.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return false;
    }
    return true;
}

bool StringChecks::containsEmoji(const QString& text)
{
    // The ranges are broad: the arrow U+2192 counts as well. A plain digit does not, but a keycap
    // emoji does through its variation selector U+FE0F.
    return anyScalar(text, [](char32_t c) {
        return c == 0x00A9 || c == 0x00AE || c == 0x3030 || (c >= 0x2100 && c <= 0x27BF)
            || (c >= 0x1D000 && c <= 0x1F77F) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F900 && c <= 0x1F9FF);
    });
}

bool StringChecks::containsChinese(const QString& text)
{
    const QList<uint> low = QStringLiteral("一").toUcs4();
    const QList<uint> high = QStringLiteral("龥").toUcs4();
    for (const QString& character : StringRange::charactersArray(text)) {
        const QList<uint> scalars = character.toUcs4();
        // Lists compare element by element, so the first code point usually decides: "中" (U+4E2D)
        // lies between U+4E00 and U+9FA5, while "あ" (U+3042) lies below.
        if (scalars >= low && scalars <= high)
            return true;
    }
    return false;
}

bool StringChecks::hasUniqueCharacters(const QString& text)
{
    const QStringList chars = StringRange::charactersArray(text);
    if (chars.isEmpty())
        return false;
    // The set drops repeats, so "hello" shrinks from 5 to 4 and gives false. Case matters: "Aa" is
    // unique.
    return QSet<QString>(chars.begin(), chars.end()).size() == chars.size();
}

bool StringChecks::contains(const QString& text, const QString& other, bool caseSensitive)
{
    // QString finds empty text in any text, so that case is answered here first.
    if (other.isEmpty())
        return false;
    return text.contains(other, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool StringChecks::startsWith(const QString& text, const QString& other, bool caseSensitive)
{
    if (caseSensitive)
        return text.startsWith(other);
    return text.toLower().startsWith(other.toLower());
}

bool StringChecks::endsWith(const QString& text, const QString& other, bool caseSensitive)
{
    if (caseSensitive)
        return text.endsWith(other);
    return text.toLower().endsWith(other.toLower());
}

bool StringChecks::matches(const QString& text, const QString& pattern)
{
    // The option lets \d and \w match beyond ASCII. A match anywhere in the text is enough, so a
    // pattern that must cover the whole text needs its own ^ and $.
    const QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid())
        return false;
    return re.match(text).hasMatch();
}

bool StringChecks::isValidMobile(const QString& text)
{
    return matches(text, mobilePattern);
}

bool StringChecks::isValidEmail(const QString& text)
{
    return matches(text, emailPattern);
}

bool StringChecks::isValidIPv4(const QString& text)
{
    return matches(text, ipv4Pattern);
}

bool StringChecks::isValidUrl(const QString& text)
{
    // No scheme is required, so "page.html" passes here but not in isValidSchemedUrl.
    return parseUrl(text).has_value();
}

bool StringChecks::isValidSchemedUrl(const QString& text)
{
    return !writtenScheme(text).isEmpty();
}

bool StringChecks::isValidHttpsUrl(const QString& text)
{
    return writtenScheme(text) == QLatin1String("https");
}

bool StringChecks::isValidHttpUrl(const QString& text)
{
    return writtenScheme(text) == QLatin1String("http");
}

bool StringChecks::isValidFileUrl(const QString& text)
{
    const std::optional<QUrl> url = parseUrl(text);
    return url && url->scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0;
}

bool StringChecks::isValidPort(const QString& text)
{
    // toInt takes a sign and leading zeros, so "+80" and "0080" both read as 80 and pass; "0" and
    // "65536" fail the range.
    const std::optional<qint64> port = StringConvert::toInt(text);
    return port && *port >= 1 && *port <= 65535;
}
