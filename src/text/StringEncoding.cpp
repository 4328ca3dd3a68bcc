/*
 * Converts text to and from percent encoding, Base64 and an ASCII escape form, and computes MD5
 * digests. Most routes pass through UTF-8 bytes, while the escape pair works on single UTF-16
 * units. Surrogate checks guard the paths that would otherwise alter or emit broken text. On
 * failure the percent functions hand back their input, whereas the Base64 decoders and the escape
 * pair return none. Base64 decoding ends in AESCode::base64DecodeStrict, with or without a filter
 * in front.
 */
#include "text/StringEncoding.h"

#include "platform/core/AESCode.h"

#include <QCryptographicHash>
#include <QStringDecoder>

namespace {
bool isAsciiAlnum(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool hasBrokenSurrogates(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            // A high surrogate needs a low one right after it; the end of the text counts as
            // broken too.
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            // Steps over the low half, which the next round would otherwise report as a lone one.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<QString> decodeStrict(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a
    // further call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // Naming the type QString matters: decode returns a lazy object, and the conversion to QString
    // is what runs the decoder and sets hasError.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
}

bool StringEncoding::unreservedAllowed(char32_t c)
{
    return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool StringEncoding::queryAllowed(char32_t c)
{
    // The c < 128 test must come before the cast, which would cut U+0121 down to 0x21 and let it
    // pass as "!".
    return unreservedAllowed(c) || (c < 128 && QByteArray("!$&'()*+,/:;=?@").contains(char(c)));
}

bool StringEncoding::pathAllowed(char32_t c)
{
    // Unlike in a query, "?" is left out, because in a path it would start the query.
    return unreservedAllowed(c) || (c < 128 && QByteArray("!$&'()*+,/:;=@").contains(char(c)));
}

QString StringEncoding::percentEncoded(const QString& text, const AllowedSet& allowed)
{
    if (hasBrokenSurrogates(text))
        return text;
    QString out;
    out.reserve(text.size());
    // Walking code points keeps surrogate pairs whole: U+1F600 becomes "%F0%9F%98%80".
    for (const char32_t c : text.toUcs4()) {
        // An empty AllowedSet allows nothing, so every character is then encoded.
        if (allowed && allowed(c)) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        // The uchar cast keeps bytes from 0x80 up from turning negative where char is signed.
        // Width 2 pads small values, so a line feed gives "%0A".
        for (const char b : bytes)
            out += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString StringEncoding::percentDecoded(const QString& text)
{
    // Working on bytes lets literal non-ASCII characters and decoded escapes join in one UTF-8
    // sequence. A "+" stays a "+".
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%') {
            bytes.append(utf8.at(i));
            continue;
        }
        // Both hex digits must lie inside the text, so "%4" at the end returns the input
        // unchanged.
        if (i + 2 >= utf8.size())
            return text;
        const int high = hexValue(QLatin1Char(utf8.at(i + 1)));
        const int low = hexValue(QLatin1Char(utf8.at(i + 2)));
        if (high < 0 || low < 0)
            return text;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Decoding waits until all bytes are gathered, since one character may span several escapes,
    // as in "%E4%B8%AD".
    return decodeStrict(bytes, QStringConverter::Utf8).value_or(text);
}

QString StringEncoding::base64Encoded(const QString& text, const Base64Options& options)
{
    return QString::fromLatin1(base64EncodedData(text, options));
}

QByteArray StringEncoding::base64EncodedData(const QString& text, const Base64Options& options)
{
    return base64EncodeData(text.toUtf8(), options);
}

QByteArray StringEncoding::base64EncodeData(const QByteArray& bytes, const Base64Options& options)
{
    const QByteArray plain = bytes.toBase64();
    if (options.lineLength <= 0)
        return plain;
    QByteArray ending;
    switch (options.lineEnding) {
    case Base64LineEnding::CRLF:
        ending = "\r\n";
        break;
    case Base64LineEnding::CR:
        ending = "\r";
        break;
    case Base64LineEnding::LF:
        ending = "\n";
        break;
    }
    QByteArray out;
    out.reserve(plain.size() + plain.size() / options.lineLength * ending.size());
    // With lineLength 76, 100 characters give lines of 76 and 24 with one ending between them, and
    // exactly 76 give one line with no ending.
    for (qsizetype at = 0; at < plain.size(); at += options.lineLength) {
        if (at > 0)
            out.append(ending);
        out.append(plain.mid(at, options.lineLength));
    }
    return out;
}

std::optional<QByteArray> StringEncoding::base64DecodeDataIgnoringUnknown(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // "=" is kept so that the padding reaches the strict decoder. The URL-safe "-" and "_" are
        // dropped, not translated to "+" and "/".
        if (isAsciiAlnum(u) || u == '+' || u == '/' || u == '=')
            kept.append(c);
    }
    return AESCode::base64DecodeStrict(kept);
}

std::optional<QByteArray> StringEncoding::base64DecodedData(const QString& text, const Base64DecodingOptions& options)
{
    if (options.ignoreUnknownCharacters)
        return base64DecodeDataIgnoringUnknown(text);
    return AESCode::base64DecodeStrict(text);
}

std::optional<QString> StringEncoding::base64Decoded(const QString& text, QStringConverter::Encoding encoding)
{
    // Unknown characters are skipped here in every case, while base64DecodedData does so only on
    // request.
    const std::optional<QByteArray> bytes = base64DecodeDataIgnoringUnknown(text);
    if (!bytes)
        return std::nullopt;
    return decodeStrict(*bytes, encoding);
}

QString StringEncoding::md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

std::optional<QString> StringEncoding::emojiEscaped(const QString& text)
{
    if (hasBrokenSurrogates(text))
        return std::nullopt;
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0)
            break;
        if (u == '\\')
            out += QStringLiteral("\\\\");
        else if (u < 0x80)
            out += c;
        else if (u <= 0xFF)
            out += QStringLiteral("\\%1").arg(u, 3, 8, QLatin1Char('0'));
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out;
}

std::optional<QString> StringEncoding::emojiUnescaped(const QString& text)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        if (u == 0)
            break;
        if (u >= 0x80)
            return std::nullopt;
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (u != '\\' || i + 1 >= n) {
            out += QChar(u);
            continue;
        }
        const QChar next = text.at(i + 1);
        // Tested before the other escapes, so that a doubled backslash followed by "u0041" yields
        // one backslash and the plain text "u0041".
        if (next == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            i += 1;
        } else if (next == QLatin1Char('u') && i + 5 < n) {
            int value = 0;
            bool good = true;
            for (int k = 2; k <= 5; ++k) {
                const int h = hexValue(text.at(i + k));
                if (h < 0) {
                    good = false;
                    break;
                }
                value = value * 16 + h;
            }
            // With a bad hex digit only the backslash is copied; the loop then goes on at the "u"
            // and takes the rest as plain text.
            if (!good) {
                out += QChar(u);
                continue;
            }
            // A unit may be half of a surrogate pair, so pairs are checked on the finished text,
            // not here.
            out += QChar(ushort(value));
            i += 5;
        } else if (i + 3 < n && next >= QLatin1Char('0') && next <= QLatin1Char('3')
            && text.at(i + 2) >= QLatin1Char('0') && text.at(i + 2) <= QLatin1Char('7')
            && text.at(i + 3) >= QLatin1Char('0') && text.at(i + 3) <= QLatin1Char('7')) {
            // The first digit is at most 3, which caps the value at 255: "\351" gives 3 * 64 + 5 *
            // 8 + 1 = 233.
            const int value
                = (next.unicode() - '0') * 64 + (text.at(i + 2).unicode() - '0') * 8 + (text.at(i + 3).unicode() - '0');
            out += QChar(ushort(value));
            i += 3;
        } else {
            out += QChar(u);
        }
    }
    if (hasBrokenSurrogates(out))
        return std::nullopt;
    return out;
}
