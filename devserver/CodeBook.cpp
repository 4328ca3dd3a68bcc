/*
 * Issues random digit codes, remembers them by num, phone number or e-mail address, and compares
 * typed text with them. The check methods change nothing, so a caller that accepts a code has to
 * call the matching use method afterwards, or the code stays valid. A fixed code, when set, is
 * what gets issued, and it passes each check without a lookup.
 */
#include "CodeBook.h"

#include <QRandomGenerator>

CodeBook::CodeBook(QString fixedCode)
    : m_fixed(std::move(fixedCode))
{
}

QString CodeBook::newCode(int digits) const
{
    if (!m_fixed.isEmpty())
        return m_fixed;
    QString code;
    // Digits are drawn one at a time, so leading zeros survive: 0427 is a possible four-digit
    // code.
    for (int i = 0; i < digits; ++i)
        code += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return code;
}

bool CodeBook::matchesFixed(const QString& code) const
{
    return !m_fixed.isEmpty() && code.trimmed() == m_fixed;
}

QString CodeBook::issuePicture(const QString& num)
{
    const QString code = newCode(4);
    if (num.isEmpty()) {
        m_anonymous.append(code);
        while (m_anonymous.size() > maxPictures)
            m_anonymous.removeFirst();
        return code;
    }
    // A num that asks again gets a new code but keeps its place in the order, so it is listed
    // once. The 501st num pushes out the first.
    if (!m_pictures.contains(num))
        m_pictureOrder.append(num);
    m_pictures.insert(num, code);
    while (m_pictureOrder.size() > maxPictures)
        m_pictures.remove(m_pictureOrder.takeFirst());
    return code;
}

bool CodeBook::checkPicture(const QString& num, const QString& code) const
{
    if (matchesFixed(code))
        return true;
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return false;
    if (num.isEmpty())
        return m_anonymous.contains(typed);
    // An unknown num yields an empty string, which cannot match because empty input was turned
    // away above.
    return m_pictures.value(num) == typed;
}

void CodeBook::usePicture(const QString& num, const QString& code)
{
    if (num.isEmpty()) {
        // Two clients may hold equal codes; removeOne spends just one of them.
        m_anonymous.removeOne(code.trimmed());
        return;
    }
    m_pictures.remove(num);
    m_pictureOrder.removeOne(num);
}

static QString smsKey(const QString& country, const QString& mobile)
{
    return country + u':' + mobile;
}

QString CodeBook::issueSms(const QString& country, const QString& mobile)
{
    const QString code = newCode(6);
    m_sms.insert(smsKey(country, mobile), code);
    return code;
}

bool CodeBook::checkSms(const QString& country, const QString& mobile, const QString& code) const
{
    if (matchesFixed(code))
        return true;
    const auto it = m_sms.constFind(smsKey(country, mobile));
    return it != m_sms.constEnd() && !code.trimmed().isEmpty() && *it == code.trimmed();
}

void CodeBook::useSms(const QString& country, const QString& mobile)
{
    m_sms.remove(smsKey(country, mobile));
}

QString CodeBook::issueEmail(const QString& email)
{
    const QString code = newCode(6);
    // The check and the removal build the key the same way, so letter case and outer spaces do not
    // matter.
    m_email.insert(email.trimmed().toLower(), code);
    return code;
}

bool CodeBook::checkEmail(const QString& email, const QString& code) const
{
    if (matchesFixed(code))
        return true;
    const auto it = m_email.constFind(email.trimmed().toLower());
    return it != m_email.constEnd() && !code.trimmed().isEmpty() && *it == code.trimmed();
}

void CodeBook::useEmail(const QString& email)
{
    m_email.remove(email.trimmed().toLower());
}
