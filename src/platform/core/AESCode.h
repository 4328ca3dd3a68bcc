#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct Endpoints;

// Decryption of the keys the server sends: strict base64, then AES-256-CBC
// with PKCS#7 padding under the key and vector of the endpoints (the
// build's), then UTF-8.
class AESCode {
public:
    // Every failure (bad base64, wrong padding, a key or vector of the wrong
    // size, text that is not UTF-8) gives the empty text.
    static QString decrypt(const QString& base64Text, const Endpoints& endpoints);
    static QString decrypt(const QString& base64Text, const QByteArray& key, const QByteArray& iv);

    // Loads the crypto library and readies the cipher on a pool thread, so
    // that the first decryption does not pay for them on the caller's thread
    // (loading and readying take about as long as a screen's first frame).
    static void prepare();

    // Encryption under the same scheme (used by the development server and tests).
    static QString encrypt(const QString& plainText, const QByteArray& key, const QByteArray& iv);

    // Base64 that accepts only the standard alphabet, a length that is a
    // multiple of four, and "=" only at the end.
    static std::optional<QByteArray> base64DecodeStrict(const QString& text);
    // The raw cipher; with padding false no PKCS#7 padding is checked or removed.
    static std::optional<QByteArray> aes256CbcDecrypt(
        const QByteArray& data, const QByteArray& key, const QByteArray& iv, bool padding = true);
};
