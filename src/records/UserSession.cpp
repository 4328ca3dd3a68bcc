#include "records/UserSession.h"

#include "platform/core/Defaults.h"
#include "platform/core/Log.h"
#include "platform/core/SecretStore.h"
#include "records/PersistKeys.h"

UserSession::UserSession(Defaults& defaults, SecretStore& secrets)
    : m_defaults(defaults)
    , m_secrets(secrets)
{
}

std::optional<UserBaseModel> UserSession::user() const
{
    return UserBaseModel::stored(m_defaults);
}

void UserSession::setToken(std::optional<QString> token)
{
    ++m_tokenGeneration;
    m_tokenPending = false;
    m_token = std::move(token);
    if (m_token)
        Log::addSecret(*m_token);
    runWaiters();
}

void UserSession::runWaiters()
{
    const QList<Waiter> waiters = std::exchange(m_waiters, {});
    for (const Waiter& waiter : waiters) {
        if (!waiter.hasContext || waiter.context)
            waiter.fn();
    }
}

void UserSession::whenTokenKnown(QObject* context, std::function<void()> fn)
{
    if (!m_tokenPending) {
        fn();
        return;
    }
    m_waiters.append(Waiter { context, context != nullptr, std::move(fn) });
}

void UserSession::restore()
{
    if (const std::optional<QString> fallback = m_defaults.string(PersistKeys::loginToken)) {
        setToken(fallback);
        moveFileTokenToKeyring(*fallback);
        return;
    }
    if (!isSignedIn()) {
        setToken(std::nullopt);
        return;
    }
    ++m_tokenGeneration;
    m_token.reset();
    m_tokenPending = true;
    const quint64 generation = m_tokenGeneration;
    m_secrets.load(PersistKeys::loginToken, this, [this, generation](std::optional<QString> stored) {
        if (generation != m_tokenGeneration)
            return;
        if (stored) {
            setToken(stored);
            return;
        }
        // The keyring answered that it holds none (or that there is no
        // keyring): requests without a token would all be refused, so the
        // user signs in again instead of seeing home.
        Log::line(QStringLiteral("session: no stored token"));
        if (isSignedIn())
            signOut(SignOutReason::noStoredToken);
        else
            setToken(std::nullopt);
    });
}

void UserSession::moveFileTokenToKeyring(const QString& token)
{
    m_secrets.write(PersistKeys::loginToken, token, this, [this, token](bool stored) {
        if (!stored || m_defaults.string(PersistKeys::loginToken) != token)
            return;
        Log::line(QStringLiteral("session: the token moved from the settings file to the keyring"));
        dropFileToken(token);
    });
}

void UserSession::dropFileToken(const QString& token)
{
    // A sign-out or another sign-in meanwhile has dealt with the file.
    if (m_defaults.string(PersistKeys::loginToken) == token)
        m_defaults.remove(PersistKeys::loginToken);
}

void UserSession::signIn(const QString& token)
{
    setToken(token);
    // Until the keyring has taken the token, the owner-only settings file
    // keeps it: a quit or a kill before then, however long the keyring
    // takes, loses no sign-in, and the next start uses this token rather
    // than an earlier one the keyring may still hold.
    m_defaults.setString(PersistKeys::loginToken, token);
    m_secrets.write(PersistKeys::loginToken, token, this, [this, token](bool stored) {
        if (m_token != token)
            return; // signed out or signed in again meanwhile
        if (stored) {
            dropFileToken(token);
            return;
        }
        // The keyring did not take the token: drop the one it held, so that
        // an earlier user's token never comes back, and keep this one in the
        // owner-only defaults file.
        m_secrets.remove(PersistKeys::loginToken);
        m_defaults.setString(PersistKeys::loginToken, token);
    });
}

void UserSession::setUser(const UserBaseModel& user)
{
    const bool wasSignedIn = isSignedIn();
    UserBaseModel::store(m_defaults, user);
    if (!wasSignedIn)
        emit signedIn();
}

void UserSession::clearToken()
{
    const bool held = m_token.has_value() || m_tokenPending;
    setToken(std::nullopt);
    // With nobody signed in and no token held, the keyring holds none worth
    // a call (the next sign-in overwrites any): a fresh start on the sign-in
    // screen leaves the keyring, and the libraries behind it, alone.
    if (held || m_secrets.cached(PersistKeys::loginToken)
        || (isSignedIn() && !m_secrets.isLoaded(PersistKeys::loginToken)))
        m_secrets.remove(PersistKeys::loginToken);
    m_defaults.remove(PersistKeys::loginToken);
}

std::optional<QString> UserSession::rememberedAccount() const
{
    return m_defaults.string(PersistKeys::loginUser);
}

void UserSession::loadRememberedPassword(QObject* context, std::function<void(std::optional<QString>)> done)
{
    // The password is only ever kept together with its account.
    if (!rememberedAccount()) {
        done(std::nullopt);
        return;
    }
    m_secrets.load(PersistKeys::loginPwd, context, std::move(done));
}

void UserSession::remember(const QString& account, const QString& password)
{
    m_defaults.setString(PersistKeys::loginUser, account);
    m_secrets.write(PersistKeys::loginPwd, password, this, [this, password](bool stored) {
        if (stored || m_secrets.cached(PersistKeys::loginPwd) != password)
            return;
        // Not kept: neither this password nor an earlier one.
        m_secrets.remove(PersistKeys::loginPwd);
    });
}

namespace {
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (c != QLatin1Char('+') && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return QString();
    }
    return digits;
}
}

bool UserSession::remembersUser(const UserBaseModel& user) const
{
    const std::optional<QString> account = rememberedAccount();
    if (!account || account->trimmed().isEmpty())
        return false;
    const QString typed = account->trimmed();
    if (!user.account.isEmpty() && typed == user.account)
        return true;
    if (user.mobile.isEmpty())
        return false;
    if (typed == user.mobile)
        return true;
    // A phone number typed with its country code still names the user.
    const QString typedDigits = digitsOf(typed);
    const QString mobileDigits = digitsOf(user.mobile);
    return !typedDigits.isEmpty() && !mobileDigits.isEmpty()
        && (typedDigits == mobileDigits || (typed.startsWith(QLatin1Char('+')) && typedDigits.endsWith(mobileDigits)));
}

void UserSession::forgetRemembered()
{
    m_defaults.remove(PersistKeys::loginUser);
    m_secrets.remove(PersistKeys::loginPwd);
}

bool UserSession::signOut(SignOutReason reason)
{
    if (m_signingOut) {
        Log::line(QStringLiteral("sign-out (%1) while one runs: ignored").arg(signOutReasonName(reason)));
        return false;
    }
    if (!m_token && !m_tokenPending && !isSignedIn()) {
        Log::line(QStringLiteral("sign-out (%1) with nobody signed in: ignored").arg(signOutReasonName(reason)));
        return false;
    }
    m_signingOut = true;
    Log::line(QStringLiteral("sign-out (%1)").arg(signOutReasonName(reason)));
    emit aboutToSignOut(reason);
    // A deleted account can no longer sign in: the sign-in form does not
    // offer it, and its password leaves the keyring.
    if (reason == SignOutReason::accountDeleted) {
        const std::optional<UserBaseModel> deleted = user();
        if (deleted && remembersUser(*deleted))
            forgetRemembered();
    }
    // From here on the leaving user's calls are answered too late, and those
    // still waiting for the token end without being sent.
    ++m_signOutCount;
    clearToken();
    UserBaseModel::store(m_defaults, std::nullopt);
    emit signedOut(reason);
    m_signingOut = false;
    return true;
}
