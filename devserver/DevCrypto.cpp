/*
 * Turns text into base64 AES-256-CBC data and back through one OpenSSL helper that serves both
 * directions. The public methods check the key and vector sizes first, because the helper passes
 * bare pointers from which OpenSSL reads 32 and 16 bytes.
 */
#include "DevCrypto.h"

#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace {
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<QByteArray> run(bool encrypt, const QByteArray& input, const QByteArray& key, const QByteArray& iv)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds at most one 16-byte block, so 32 spare bytes are enough: 16 bytes of input
    // encrypt to 32.
    QByteArray out(input.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(
            ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1)
        return std::nullopt;
    // Final writes behind what Update produced, so the true length is the sum of both. When
    // decrypting, Final also fails on bad padding or an incomplete block.
    out.resize(written + last);
    return out;
}
}

DevCrypto::DevCrypto(QByteArray key, QByteArray iv)
    : m_key(std::move(key))
    , m_iv(std::move(iv))
{
}

QString DevCrypto::encrypt(const QString& plainText) const
{
    if (!valid())
        return QString();
    const std::optional<QByteArray> data = run(true, plainText.toUtf8(), m_key, m_iv);
    return data ? QString::fromLatin1(data->toBase64()) : QString();
}

QString DevCrypto::decrypt(const QString& base64Text) const
{
    if (!valid())
        return QString();
    auto decoded = QByteArray::fromBase64Encoding(base64Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return QString();
    const std::optional<QByteArray> data = run(false, decoded.decoded, m_key, m_iv);
    // An encrypted empty text also comes back empty, so the result alone does not tell it from a
    // failure.
    return data ? QString::fromUtf8(*data) : QString();
}
