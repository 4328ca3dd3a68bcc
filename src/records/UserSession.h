#pragma once

#include "records/SignOutReason.h"
#include "records/UserBaseModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class Defaults;
class SecretStore;

// The one owner of the signed-in state: the bearer token (in memory, at rest
// in the keyring; in the owner-only defaults file until the keyring has taken
// it, or for good when the desktop has no keyring that keeps it) and the user
// record. Screens and the REST client go through it and never name the
// stored keys. Nothing here waits for the keyring, and a keyring that is slow
// never signs anybody out: the token in memory is used meanwhile, and what is
// stored waits for its answer.
//
// Sign-out has one path, signOut(reason): aboutToSignOut runs while the user
// is still stored (stop and save what belongs to that user), then the token
// and the user are cleared, then signedOut runs (windows, sign-in screen).
// A sign-out asked for while one runs, or while nobody is signed in, does
// nothing.
class UserSession : public QObject {
    Q_OBJECT
public:
    // The token and the remembered password live in the secrets; the user
    // record, the remembered account and the fallback token in the defaults.
    UserSession(Defaults& defaults, SecretStore& secrets);

    // Start-up: takes the stored token (the defaults file at once, the keyring
    // asynchronously) when a user is stored. The keyring is waited for as long
    // as it takes, the user staying signed in (calls wait for the token).
    // When it answers that it holds none (or that there is no keyring), the
    // stored user is signed out (SignOutReason::noStoredToken), so that the
    // sign-in screen shows. A token in the defaults file (a sign-in the
    // keyring had not taken when the program ended, a token kept there by an
    // earlier version or for want of a keyring) is the newest: it is used at
    // once, without asking the keyring, is written to the keyring and leaves
    // the file once the keyring took it.
    void restore();

    // The token in memory; none while signed out or still loading.
    std::optional<QString> token() const { return m_token; }
    // True while the stored token is being read from the keyring.
    bool tokenPending() const { return m_tokenPending; }
    // Runs fn once the token is known: at once when it is, else when the
    // keyring answered or the session changed. Dropped when context is gone.
    void whenTokenKnown(QObject* context, std::function<void()> fn);

    std::optional<UserBaseModel> user() const;
    bool isSignedIn() const { return user().has_value(); }

    // A sign-in the server accepted: the token is used at once and written
    // to the keyring in the background, however long that takes. The
    // owner-only defaults file keeps it until the keyring has taken it (so
    // that a quit meanwhile loses no sign-in), and for good when the keyring
    // answers that it did not keep it (there is none, or it refused).
    void signIn(const QString& token);
    // The user record from the user-info reply.
    void setUser(const UserBaseModel& user);
    // Forgets the token without a sign-out (the sign-in screens start clean):
    // in memory, in the keyring and in the defaults file.
    void clearToken();

    // What the sign-in form fills in: the last account and, when the keyring
    // keeps it, the password (given to done when the keyring answers; at
    // once, without asking it, when no account is remembered).
    std::optional<QString> rememberedAccount() const;
    void loadRememberedPassword(QObject* context, std::function<void(std::optional<QString>)> done);
    // Remembers the account and the password (the password only in the
    // keyring, never in a file: when the keyring refuses it, no earlier
    // password stays, and a quit before the keyring took it remembers the
    // account but not this password).
    void remember(const QString& account, const QString& password);
    // Whether the remembered account names this user (its account name or
    // its mobile number, with or without spaces, dashes or a "+" code).
    bool remembersUser(const UserBaseModel& user) const;

    // False when it did nothing (one runs, or nobody is signed in).
    bool signOut(SignOutReason reason);
    bool isSigningOut() const { return m_signingOut; }

    // How many sign-outs have run in this process (read on any thread). A
    // call made under one count and answered under another belongs to a user
    // who has left, and must change nothing: a call made while aboutToSignOut
    // runs still counts for the leaving user, one made from signedOut on
    // (the sign-in screen's) for the next.
    quint64 signOutCount() const { return m_signOutCount.load(); }

signals:
    // A user record was stored where none was: a sign-in has completed.
    void signedIn();
    void aboutToSignOut(SignOutReason reason);
    void signedOut(SignOutReason reason);

private:
    void setToken(std::optional<QString> token);
    void runWaiters();
    // Writes a token found in the defaults file to the keyring, and takes it
    // out of the file once the keyring kept it.
    void moveFileTokenToKeyring(const QString& token);
    // Takes the token out of the defaults file, when the file still holds it.
    void dropFileToken(const QString& token);
    // Forgets the remembered account and its password (keyring included).
    void forgetRemembered();

    struct Waiter {
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> fn;
    };

    Defaults& m_defaults;
    SecretStore& m_secrets;
    std::optional<QString> m_token;
    bool m_tokenPending = false;
    // Bumped whenever the token changes, so a late keyring answer for an
    // earlier session is ignored.
    quint64 m_tokenGeneration = 0;
    bool m_signingOut = false;
    std::atomic<quint64> m_signOutCount { 0 };
    QList<Waiter> m_waiters;
};
