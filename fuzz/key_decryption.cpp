// Decryption of the keys the server sends (strict base64, AES-256-CBC,
// UTF-8), under the build's key and under a key and vector taken from the
// input; and the node-list reply element that carries such a key. Any text
// that is encrypted decrypts back to itself.
#include "FuzzSupport.h"
#include "platform/core/AESCode.h"
#include "platform/core/Endpoints.h"
#include "platform/core/Json.h"
#include "records/SecretListModel.h"

#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray input = fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(input);
    const Endpoints endpoints = Endpoints::fromBuild();

    // The input as the server's base64 text.
    const QString plain = AESCode::decrypt(text, endpoints);
    if (!plain.isEmpty()) {
        FUZZ_CHECK(AESCode::base64DecodeStrict(text).has_value());
        const QString again = AESCode::encrypt(plain, endpoints.aesKey, endpoints.aesIv);
        FUZZ_CHECK(AESCode::decrypt(again, endpoints) == plain);
    }
    const SecretListModel node = SecretListModel::initFromJSON(Json(QJsonObject { { QStringLiteral("key"), text } }));
    FUZZ_CHECK(node.key(endpoints) == plain);

    // A key and a vector from the input, the rest as the raw cipher text.
    if (input.size() >= 48) {
        const QByteArray key = input.left(32);
        const QByteArray iv = input.mid(32, 16);
        const QByteArray rest = input.mid(48);
        (void)AESCode::aes256CbcDecrypt(rest, key, iv, true);
        (void)AESCode::aes256CbcDecrypt(rest, key, iv, false);
        (void)AESCode::decrypt(QString::fromLatin1(rest), key, iv);
        const QString restText = QString::fromUtf8(rest);
        const QString sealed = AESCode::encrypt(restText, key, iv);
        FUZZ_CHECK(!sealed.isEmpty());
        FUZZ_CHECK(AESCode::decrypt(sealed, key, iv) == restText);
    }

    // Any text encrypts and decrypts back under the build's key.
    const QString sealed = AESCode::encrypt(text, endpoints.aesKey, endpoints.aesIv);
    FUZZ_CHECK(AESCode::decrypt(sealed, endpoints) == text);
    return 0;
}
