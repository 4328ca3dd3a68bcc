#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Verification codes the server hands out: picture codes (four digits, by
// the client's "num", or without one), SMS codes (six digits, by dial code
// and number) and e-mail codes (six digits, by address). With a fixed code
// every code issued is that text and it is accepted everywhere.
class CodeBook {
public:
    explicit CodeBook(QString fixedCode = QString());

    QString issuePicture(const QString& num);
    // With a num: the code issued for that num. Without: any code issued
    // without a num. Picture codes stay valid until used by a success.
    bool checkPicture(const QString& num, const QString& code) const;
    void usePicture(const QString& num, const QString& code);

    QString issueSms(const QString& country, const QString& mobile);
    bool checkSms(const QString& country, const QString& mobile, const QString& code) const;
    void useSms(const QString& country, const QString& mobile);

    QString issueEmail(const QString& email);
    bool checkEmail(const QString& email, const QString& code) const;
    void useEmail(const QString& email);

    static constexpr int maxPictures = 500;

private:
    QString newCode(int digits) const;
    bool matchesFixed(const QString& code) const;

    QString m_fixed;
    QHash<QString, QString> m_pictures; // num -> digits
    QStringList m_pictureOrder; // oldest first, for the limit
    QStringList m_anonymous; // codes issued without a num
    QHash<QString, QString> m_sms; // "country:mobile" -> code
    QHash<QString, QString> m_email; // lower-case address -> code
};
