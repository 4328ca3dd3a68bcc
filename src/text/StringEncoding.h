#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <functional>
#include <optional>

// How Base64 text is laid out.
enum class Base64LineEnding { CRLF, CR, LF };
struct Base64Options {
    int lineLength = 0; // 0: one line; else 64 or 76 characters a line
    Base64LineEnding lineEnding = Base64LineEnding::CRLF;
};
struct Base64DecodingOptions {
    bool ignoreUnknownCharacters = false;
};

// Encodings of text: percent encoding, UTF-8, Base64, MD5 and the
// non-lossy ASCII escape form.
class StringEncoding {
public:
    // Which characters percent encoding leaves as they are.
    using AllowedSet = std::function<bool(char32_t)>;
    static bool unreservedAllowed(char32_t c); // A-Z a-z 0-9 - . _ ~
    static bool queryAllowed(char32_t c); // the unreserved ones and !$&'()*+,/:;=?@
    static bool pathAllowed(char32_t c); // the unreserved ones and !$&'()*+,/:;=@

    // Every character outside the set becomes "%XX" for each of its UTF-8
    // bytes. Text with a broken UTF-16 sequence is returned unchanged.
    static QString percentEncoded(const QString& text, const AllowedSet& allowed);
    // "%XX" becomes that byte and the bytes are read as UTF-8; a stray "%"
    // or bytes that are not UTF-8 leave the text unchanged.
    static QString percentDecoded(const QString& text);

    static QByteArray utf8Data(const QString& text) { return text.toUtf8(); }

    // Base64 of the text's UTF-8 bytes (or of raw bytes). With a line length
    // the ending goes between lines, not after the last one.
    static QString base64Encoded(const QString& text, const Base64Options& options = {});
    static QByteArray base64EncodedData(const QString& text, const Base64Options& options = {});
    static QByteArray base64EncodeData(const QByteArray& bytes, const Base64Options& options = {});

    // Decodes Base64 while skipping characters outside its alphabet (line
    // breaks and the like), then reads the bytes in the encoding; none when
    // either step fails.
    static std::optional<QString> base64Decoded(
        const QString& text, QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // Strict Base64 unless unknown characters are to be ignored.
    static std::optional<QByteArray> base64DecodedData(const QString& text, const Base64DecodingOptions& options = {});
    static std::optional<QByteArray> base64DecodeDataIgnoringUnknown(const QString& text);

    // 32 lower-case hex digits of the MD5 digest of the UTF-8 bytes.
    static QString md5(const QString& text);

    // Non-lossy ASCII: ASCII stays, "\" becomes "\\", U+0080..U+00FF become
    // "\ooo" (octal), everything else "\uxxxx" per UTF-16 unit. The text ends
    // at its first NUL.
    static std::optional<QString> emojiEscaped(const QString& text);
    // The reverse; none for text that is not ASCII or leaves a broken
    // surrogate pair.
    static std::optional<QString> emojiUnescaped(const QString& text);
};
