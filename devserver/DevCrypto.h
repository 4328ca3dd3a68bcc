#pragma once

#include <QByteArray>
#include <QString>

// Encrypts service keys the way the client expects them: AES-256-CBC with
// PKCS#7 padding, then standard base64.
class DevCrypto {
public:
    DevCrypto(QByteArray key, QByteArray iv);

    bool valid() const { return m_key.size() == 32 && m_iv.size() == 16; }
    // Empty text when the key or vector has the wrong size.
    QString encrypt(const QString& plainText) const;
    // The reverse, for self-checks; empty text on any failure.
    QString decrypt(const QString& base64Text) const;

private:
    QByteArray m_key;
    QByteArray m_iv;
};
