/*
 * Pairs exported OpenSSL names with the addresses of the slots in the given table, for the shared
 * loader to fill.
 */
#include "platform/core/CryptoLibrary.h"

std::vector<SharedLibraryTable::Entry> CryptoLibrary::entries(CryptoLibrary& table)
{
    // A field added to the struct needs a row here too, or it stays null.
    return {
        { "EVP_CIPHER_CTX_new", &table.contextNew },
        { "EVP_CIPHER_CTX_free", &table.contextFree },
        { "EVP_CIPHER_CTX_set_padding", &table.setPadding },
        { "EVP_aes_256_cbc", &table.aes256Cbc },
        { "EVP_DecryptInit_ex", &table.decryptInit },
        { "EVP_DecryptUpdate", &table.decryptUpdate },
        { "EVP_DecryptFinal_ex", &table.decryptFinal },
        { "EVP_EncryptInit_ex", &table.encryptInit },
        { "EVP_EncryptUpdate", &table.encryptUpdate },
        { "EVP_EncryptFinal_ex", &table.encryptFinal },
    };
}
