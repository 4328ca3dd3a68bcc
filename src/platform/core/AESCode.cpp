/*
 * Turns base64 text into plain text through AES-256-CBC and back, with OpenSSL functions fetched
 * at run time. Decryption passes through strict base64, the cipher and UTF-8 decoding in that
 * order, and the first stage that fails ends it with a null string. Encryption runs the stages in
 * reverse and gives base64 that the strict decoder accepts. Each cipher call makes its own
 * context, so calls share only the loaded function table.
 */
#include "platform/core/AESCode.h"

#include "platform/core/CryptoLibrary.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Queue.h"

#include <QStringDecoder>
#include <memory>

std::optional<QByteArray> AESCode::base64DecodeStrict(const QString& text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    int padding = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool alphabet
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            ++padding;
            continue;
        }
        // Once a "=" has been seen, no other character may follow: "QQ==" passes, "QQ=A" stops
        // here.
        if (!alphabet || padding > 0)
            return std::nullopt;
    }
    // "Q===" gets through the loop with three signs and is refused here.
    if (padding > 2)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

void AESCode::prepare()
{
    // One block under a zero key: the library loads once and the cipher's
    // implementation is looked up once, for every thread after.
    Queue::global([] { aes256CbcDecrypt(QByteArray(16, '\0'), QByteArray(32, '\0'), QByteArray(16, '\0'), false); });
}

std::optional<QByteArray> AESCode::aes256CbcDecrypt(
    const QByteArray& data, const QByteArray& key, const QByteArray& iv, bool padding)
{
    // OpenSSL takes the key and vector as bare pointers without lengths, so a short array would be
    // read past its end.
    if (key.size() != 32 || iv.size() != 16 || data.isEmpty() || data.size() % 16 != 0)
        return std::nullopt;
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (!crypto)
        return std::nullopt;
    // The deleter is the library's own free function, so every return below releases the context.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(crypto->contextFree)> ctx(crypto->contextNew(), crypto->contextFree);
    if (!ctx)
        return std::nullopt;
    if (crypto->decryptInit(ctx.get(), crypto->aes256Cbc(), nullptr,
            reinterpret_cast<const unsigned char*>(key.constData()),
            reinterpret_cast<const unsigned char*>(iv.constData()))
        != 1)
        return std::nullopt;
    // Padding is a setting of the context, so it goes between the init and the final call that
    // acts on it.
    crypto->setPadding(ctx.get(), padding ? 1 : 0);
    // The update call may need room for one block more than its input.
    QByteArray out(data.size() + 16, '\0');
    int written = 0;
    int finalWritten = 0;
    if (crypto->decryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
            reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()))
        != 1)
        return std::nullopt;
    if (crypto->decryptFinal(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &finalWritten) != 1)
        return std::nullopt;
    // With padding on, the last block is held back for the final call: 32 bytes in that hold 20 of
    // text give 16 from the update and 4 from the final.
    out.resize(written + finalWritten);
    return out;
}

QString AESCode::decrypt(const QString& base64Text, const QByteArray& key, const QByteArray& iv)
{
    const std::optional<QByteArray> data = base64DecodeStrict(base64Text);
    if (!data)
        return QString();
    const std::optional<QByteArray> plain = aes256CbcDecrypt(*data, key, iv);
    if (!plain)
        return QString();
    // The text comes back unchanged: a leading byte-order mark is kept too.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoder converts only when its result is assigned to the QString, so the error check has
    // to come after this line.
    QString text = decoder.decode(*plain);
    if (decoder.hasError())
        return QString();
    return text;
}

QString AESCode::decrypt(const QString& base64Text, const Endpoints& endpoints)
{
    return decrypt(base64Text, endpoints.aesKey, endpoints.aesIv);
}

QString AESCode::encrypt(const QString& plainText, const QByteArray& key, const QByteArray& iv)
{
    if (key.size() != 32 || iv.size() != 16)
        return QString();
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (!crypto)
        return QString();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(crypto->contextFree)> ctx(crypto->contextNew(), crypto->contextFree);
    if (!ctx
        || crypto->encryptInit(ctx.get(), crypto->aes256Cbc(), nullptr,
               reinterpret_cast<const unsigned char*>(key.constData()),
               reinterpret_cast<const unsigned char*>(iv.constData()))
            != 1)
        return QString();
    const QByteArray plain = plainText.toUtf8();
    // Padding adds 1 to 16 bytes, a whole block when the text already fills its last one: 16 bytes
    // of text become 32.
    QByteArray out(plain.size() + 32, '\0');
    int written = 0;
    int finalWritten = 0;
    if (crypto->encryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
            reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()))
            != 1
        || crypto->encryptFinal(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &finalWritten) != 1)
        return QString();
    out.resize(written + finalWritten);
    return QString::fromLatin1(out.toBase64());
}
