#pragma once

#include "platform/core/SharedLibraryTable.h"

#include <QString>
#include <openssl/evp.h>

// The cipher entry points of the system's crypto library, resolved the
// first time a key is decrypted or encrypted. The library is large; a start
// that decrypts nothing (the guide, a sign-in before its first secure
// connection) leaves it out of the program's memory.
struct CryptoLibrary {
    decltype(&EVP_CIPHER_CTX_new) contextNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) contextFree = nullptr;
    decltype(&EVP_CIPHER_CTX_set_padding) setPadding = nullptr;
    decltype(&EVP_aes_256_cbc) aes256Cbc = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;

    static constexpr const char* kFileName = "crypto";
    static constexpr int kVersion = 3;
    // Each entry point's exported name and slot.
    static std::vector<SharedLibraryTable::Entry> entries(CryptoLibrary& table);
    // The entry points of the system's library, loaded once (thread-safe);
    // null when the library or one of them is missing, with the reason in
    // *reason.
    static const CryptoLibrary* load(QString* reason = nullptr)
    {
        return SharedLibraryTable::loadOnce<CryptoLibrary>(reason);
    }
};
