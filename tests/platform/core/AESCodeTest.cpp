/*
 * Checks AES-256-CBC decryption against two independent sources: the published NIST vector and
 * ciphertext made on the spot by the openssl command. The raw cipher is tested on bytes, with
 * padding on or off, and the text interface on base64 input that must decode to UTF-8. Where a
 * test depends wholly on the openssl command it is skipped if the command is absent, while the
 * failure table just leaves out the rows that need it. Failures differ by layer: the raw call
 * gives no value, the text call an empty string.
 */
#include "platform/core/AESCode.h"

#include "platform/core/Endpoints.h"
#include "platform/core/Queue.h"

#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace {
// NIST SP 800-38A, F.2.5 CBC-AES256.Decrypt.
const QByteArray kNistKey = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// Sixteen bytes, one AES block, as CBC requires whatever the key length.
const QByteArray kNistIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// Four blocks, 64 bytes, with no padding block behind them. That is why the raw calls below pass
// false for padding.
const QByteArray kNistCipher = QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                                   "9cfc4e967edb808d679f777bc6702c7d"
                                                   "39f23369a9d9bacfa530e26304231461"
                                                   "b2eb05e2c39be9fcda6c19078c6a9d1b");
const QByteArray kNistPlain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a"
                                                  "ae2d8a571e03ac9c9eb76fac45af8e51"
                                                  "30c81c46a35ce411e5fbc1191a0a52ef"
                                                  "f69f2445df4f9b17ad2b417be66c3710");

// A 32-character key and a 16-character vector of letters and digits, as the
// server's are.
const QByteArray kKey = "Kq7Zp2Lx9Wm4Rt6Yv1Bn3Hc8Jd5Gf0Se";
// Used as raw bytes, not as hex: 32 characters make a 256-bit key and 16 make one block.
const QByteArray kIv = "a1B2c3D4e5F6g7H8";

// Ciphertext made by the OpenSSL command line, as base64 on one line.
std::optional<QString> opensslEncrypt(
    const QByteArray& plain, const QByteArray& key, const QByteArray& iv, bool padding = true)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (tool.isEmpty())
        return std::nullopt;
    // The command wants key and vector in hex, and -A keeps the base64 on one line; by default it
    // would be wrapped, and the text interface rejects line breaks.
    QStringList args { "enc", "-aes-256-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv",
        QString::fromLatin1(iv.toHex()), "-base64", "-A" };
    if (!padding)
        args << "-nopad";
    QProcess process;
    process.start(tool, args);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    process.write(plain);
    // End of input is the signal for openssl to write its last block; with the channel left open
    // it would go on waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLatin1(process.readAllStandardOutput().trimmed());
}
}

// Readying the cipher on a pool thread while other threads decrypt (the
// library may still be loading) leaves every decryption right.
TEST(AESCode, DecryptsRightWhileTheCipherIsPreparedOnAPoolThread)
{
    // Not waited for on purpose, so the decryptions below can overlap with the preparation.
    AESCode::prepare();
    // std::launch::async gives each its own thread; the default policy could defer them until
    // get() and run them one after another here.
    std::vector<std::future<std::optional<QByteArray>>> others;
    for (int i = 0; i < 4; ++i)
        others.push_back(std::async(
            std::launch::async, [] { return AESCode::aes256CbcDecrypt(kNistCipher, kNistKey, kNistIv, false); }));
    EXPECT_EQ(AESCode::aes256CbcDecrypt(kNistCipher, kNistKey, kNistIv, false), kNistPlain);
    for (auto& other : others)
        EXPECT_EQ(other.get(), kNistPlain);
    // Keeps the preparing task from running on into the next test.
    Queue::pool().waitForDone();
}

TEST(AESCode, NistVectorThroughTheRawCipher)
{
    EXPECT_EQ(AESCode::aes256CbcDecrypt(kNistCipher, kNistKey, kNistIv, false), kNistPlain);
    // With padding checked, the same blocks end in a byte the padding rejects.
    EXPECT_FALSE(AESCode::aes256CbcDecrypt(kNistCipher, kNistKey, kNistIv, true));
}

TEST(AESCode, NistVectorWithPaddingThroughTheTextInterface)
{
    // The NIST blocks followed by the PKCS#7 block that OpenSSL appends.
    const std::optional<QString> padded = opensslEncrypt(kNistPlain, kNistKey, kNistIv);
    // A missing tool says nothing about the cipher, so the test is skipped and not failed.
    if (!padded)
        GTEST_SKIP() << "no openssl command";
    const QByteArray bytes = QByteArray::fromBase64(padded->toLatin1());
    // The plaintext fills its four blocks exactly, so PKCS#7 adds a whole block of padding: 64 +
    // 16 = 80.
    ASSERT_EQ(bytes.size(), 80);
    // In CBC a block depends only on what precedes it, so the added padding leaves the first 64
    // bytes as in the published vector.
    EXPECT_EQ(bytes.left(64), kNistCipher);
    EXPECT_EQ(AESCode::aes256CbcDecrypt(bytes, kNistKey, kNistIv), kNistPlain);
}

TEST(AESCode, DecryptsWhatTheOpensslCommandLineEncrypts)
{
    // The lengths cover the padding cases: nothing at all, exact multiples of 16 and odd sizes
    // with multi-byte characters. The last literal is split after \xBF because the b that follows
    // is a hex digit and would be read into the escape; its 6 bytes are the three-byte mark plus
    // "bom", and the mark must survive decryption.
    const QList<QByteArray> texts = {
        "",
        "0123456789abcdef", // one whole block
        "c1f0a9b8e7d6c5b4a3928170f6e5d4c3", // a 32-character key: three blocks
        "  spaces and a newline\n",
        "东亚区 token ✓",
        QByteArray("\xEF\xBB\xBF"
                   "bom",
            6),
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QString> cipher = opensslEncrypt(text, kKey, kIv);
        if (!cipher)
            GTEST_SKIP() << "no openssl command";
        EXPECT_EQ(AESCode::decrypt(*cipher, kKey, kIv).toUtf8(), text);
        // 32 bytes of text plus a full padding block make 48.
        if (text.size() == 32) {
            EXPECT_EQ(QByteArray::fromBase64(cipher->toLatin1()).size(), 48);
        }
    }
}

TEST(AESCode, UsesTheKeyAndVectorOfTheEndpoints)
{
    // A copy of the build's values with only key and vector replaced, so the result shows that
    // decrypt takes both from the object it is given.
    Endpoints endpoints = Endpoints::fromBuild();
    endpoints.aesKey = kKey;
    endpoints.aesIv = kIv;
    const QString cipher = AESCode::encrypt(QStringLiteral("service-key-1"), kKey, kIv);
    EXPECT_EQ(AESCode::decrypt(cipher, endpoints), "service-key-1");
    // Still sixteen bytes, so the size is accepted and only the value is wrong. The 13-character
    // text fits in one block, the one the vector is mixed into.
    endpoints.aesIv = "0000000000000000";
    EXPECT_NE(AESCode::decrypt(cipher, endpoints), "service-key-1");
    // The development build ships a key and vector of the right sizes.
    EXPECT_EQ(Endpoints::fromBuild().aesKey.size(), 32);
    EXPECT_EQ(Endpoints::fromBuild().aesIv.size(), 16);
}

TEST(AESCode, EveryFailureGivesTheEmptyText)
{
    // Twelve characters pad to one block of 16 bytes, which is 24 base64 characters ending in two
    // "=". The damaged inputs below are cut from this text.
    const QString good = AESCode::encrypt(QStringLiteral("secret-value"), kKey, kIv);
    ASSERT_EQ(AESCode::decrypt(good, kKey, kIv), "secret-value");
    // Proper base64, but 15 bytes are not a whole number of blocks.
    const QString fifteen = QString::fromLatin1(QByteArray(15, 'x').toBase64());
    // Encrypted without padding, the block ends in a zero byte; PKCS#7 allows only 1 to 16 there.
    const std::optional<QString> badPadding = opensslEncrypt(QByteArray(16, '\0'), kKey, kIv, false);
    // Decrypts with correct padding, so the failure comes only from the UTF-8 check: 0xFF and 0xFE
    // occur nowhere in valid UTF-8.
    const std::optional<QString> notUtf8 = opensslEncrypt(QByteArray("ok \xff\xfe", 5), kKey, kIv);
    // A multi-byte character cut off at the end of the plaintext.
    const std::optional<QString> truncated = opensslEncrypt(QByteArray("ok \xE4\xB8", 5), kKey, kIv);

    // Key and vector default to the right ones, so each row states only what it breaks.
    struct Case {
        const char* name;
        QString input;
        QByteArray key = kKey;
        QByteArray iv = kIv;
    };
    QList<Case> cases = {
        { "empty", "" },
        { "15 bytes of ciphertext", fifteen },
        { "a blank inside", good.left(8) + " " + good.mid(8) },
        { "a line break inside", good.left(8) + "\n" + good.mid(8) },
        { "trailing line break", good + "\n" },
        { "missing padding characters", good.left(good.size() - 1) },
        { "padding in the middle", "QQ==" + good },
        { "foreign character", good.left(good.size() - 2) + "*=" },
        { "url-safe alphabet", good.left(good.size() - 4) + "-_-_" },
        { "short key", good, kKey.left(31) },
        { "long vector", good, kKey, kIv + "x" },
        { "wrong key", good, QByteArray(32, 'z') },
    };
    // Added only if openssl could make the input, so the rows above are still checked on a machine
    // without it.
    if (badPadding)
        cases.append({ "padding the cipher rejects", *badPadding });
    if (notUtf8)
        cases.append({ "plaintext that is not UTF-8", *notUtf8 });
    if (truncated)
        cases.append({ "plaintext ending inside a character", *truncated });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Qt treats a null and an empty QString as equal, so callers should test for emptiness and
        // not for null.
        EXPECT_EQ(AESCode::decrypt(c.input, c.key, c.iv), QString());
    }
}
