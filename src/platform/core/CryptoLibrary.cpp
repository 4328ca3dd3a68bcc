#include "platform/core/CryptoLibrary.h"

SharedLibraryTable::Loaded<CryptoLibrary> CryptoLibrary::resolve(const QString& fileName, int version)
{
    SharedLibraryTable::Loaded<CryptoLibrary> out;
    CryptoLibrary& e = out.table;
    out.ok = SharedLibraryTable::resolve(fileName, version,
        {
            { "EVP_CIPHER_CTX_new", &e.contextNew },
            { "EVP_CIPHER_CTX_free", &e.contextFree },
            { "EVP_CIPHER_CTX_set_padding", &e.setPadding },
            { "EVP_aes_256_cbc", &e.aes256Cbc },
            { "EVP_DecryptInit_ex", &e.decryptInit },
            { "EVP_DecryptUpdate", &e.decryptUpdate },
            { "EVP_DecryptFinal_ex", &e.decryptFinal },
            { "EVP_EncryptInit_ex", &e.encryptInit },
            { "EVP_EncryptUpdate", &e.encryptUpdate },
            { "EVP_EncryptFinal_ex", &e.encryptFinal },
        },
        &out.error);
    return out;
}

const CryptoLibrary* CryptoLibrary::load(QString* reason)
{
    static const SharedLibraryTable::Loaded<CryptoLibrary> loaded = resolve(QStringLiteral("crypto"), 3);
    return loaded.get(reason);
}
