/*
 * Holds the accounts, sessions and study cards in memory, filled from a JSON seed and changed by
 * the routes. Sessions refer to accounts by id only, so removing an account has to clear its
 * sessions too. The lookups return pointers into m_users; they must not be kept past removeUser()
 * or a new seed load.
 */
#include "DevState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

DevState::DevState(QString fixedCode)
    : m_codes(std::move(fixedCode))
{
}

bool DevState::loadSeed(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return loadSeedJson(file.readAll(), error);
}

bool DevState::loadSeedJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A seed that is no JSON object is refused before anything is cleared, so the current data
    // stays in place.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("seed is not a JSON object: %1").arg(parseError.errorString());
        return false;
    }
    m_seed = doc.object();
    m_users.clear();
    m_sessions.clear();
    m_studyCards.clear();
    for (const QJsonValue& v : m_seed.value("users").toArray()) {
        DevUser u = DevUser::fromJson(v.toObject());
        if (u.id.isEmpty())
            continue;
        // Keeps new ids above the seeded ones: after a seeded 10005 the next account gets 10006.
        // The counter is not reset on reload, and an id that is not a number leaves it unchanged.
        m_nextId = qMax(m_nextId, u.id.toLongLong() + 1);
        m_users.insert(u.id, u);
    }
    for (const QJsonValue& v : m_seed.value("studyCards").toArray())
        m_studyCards.append(v.toString());
    return true;
}

DevUser* DevState::user(const QString& id)
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &*it;
}

DevUser* DevState::findByAccount(const QString& account)
{
    if (account.isEmpty())
        return nullptr;
    for (DevUser& u : m_users)
        if (u.account == account)
            return &u;
    return nullptr;
}

DevUser* DevState::findByMobile(const QString& mobile)
{
    // Accounts may have no mobile, so an empty search text would otherwise match the first of
    // them.
    if (mobile.isEmpty())
        return nullptr;
    for (DevUser& u : m_users)
        if (u.mobile == mobile)
            return &u;
    return nullptr;
}

DevUser* DevState::findByEmail(const QString& email)
{
    if (email.isEmpty())
        return nullptr;
    for (DevUser& u : m_users)
        if (u.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

DevUser* DevState::findByLogin(const QString& text)
{
    // The order decides when one text fits several accounts: an account name wins over another
    // user's equal phone number, and that over an e-mail address.
    if (DevUser* u = findByAccount(text))
        return u;
    if (DevUser* u = findByMobile(text))
        return u;
    return findByEmail(text);
}

DevUser& DevState::addUser(DevUser u)
{
    // The id is assigned even if the caller set one. The defaults below are built from it, so it
    // must come first: id 10001 gives agora id ag10001 and card XB10001.
    u.id = QString::number(m_nextId++);
    if (u.nickName.isEmpty()) {
        // The nick name falls back to the account name, then the mobile, then the e-mail address,
        // and at last to a text made from the id.
        const QString name = !u.account.isEmpty() ? u.account : !u.mobile.isEmpty() ? u.mobile : u.email;
        u.nickName = name.isEmpty() ? QStringLiteral("用户%1").arg(u.id) : name;
    }
    if (u.avatar.isEmpty())
        u.avatar = QStringLiteral("{base}/static/avatar-%1.png").arg(u.id);
    if (u.agoraId.isEmpty())
        u.agoraId = QStringLiteral("ag%1").arg(u.id);
    if (u.myStudentCode.isEmpty())
        u.myStudentCode = QStringLiteral("XB%1").arg(u.id);
    if (u.country.isEmpty())
        u.country = QStringLiteral("86");
    return *m_users.insert(u.id, u);
}

void DevState::removeUser(const QString& id)
{
    m_users.remove(id);
    // erase() returns the next iterator, so the loop advances only when nothing was removed. The
    // erased tokens then read as Unknown, not Replaced.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->userId == id)
            it = m_sessions.erase(it);
        else
            ++it;
    }
}

QString DevState::signIn(const QString& userId)
{
    // Old sessions are marked, not erased, so that tokenState() can tell a replaced token from one
    // it has never seen.
    for (Session& s : m_sessions)
        if (s.userId == userId)
            s.replaced = true;
    QByteArray raw(24, '\0');
    // The 24 bytes are filled as six 32-bit words and become a token of 48 hex digits.
    QRandomGenerator::system()->generate(
        reinterpret_cast<quint32*>(raw.data()), reinterpret_cast<quint32*>(raw.data() + raw.size()));
    const QString token = QString::fromLatin1(raw.toHex());
    m_sessions.insert(token, Session { userId, false });
    return token;
}

DevState::TokenState DevState::tokenState(const QString& token, QString* userId) const
{
    const auto it = m_sessions.constFind(token);
    if (token.isEmpty() || it == m_sessions.constEnd())
        return TokenState::Unknown;
    // The user id is filled in for a replaced token too, so callers must go by the returned state.
    // For an unknown token it is left untouched.
    if (userId)
        *userId = it->userId;
    return it->replaced ? TokenState::Replaced : TokenState::Valid;
}

bool DevState::studyCardExists(const QString& code) const
{
    if (code.isEmpty())
        return false;
    if (m_studyCards.contains(code))
        return true;
    // An account's own card counts only while the account exists.
    for (const DevUser& u : m_users)
        if (u.myStudentCode == code)
            return true;
    return false;
}

QList<const DevUser*> DevState::usersBoundTo(const QString& code) const
{
    QList<const DevUser*> out;
    if (code.isEmpty())
        return out;
    for (const DevUser& u : m_users)
        if (u.parentStudentCode == code)
            out.append(&u);
    return out;
}
