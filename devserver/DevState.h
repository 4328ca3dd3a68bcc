#pragma once

#include "CodeBook.h"
#include "DevUser.h"

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// The server's memory: accounts, sign-in sessions, verification codes and
// the seeded catalogue (contacts, version, service nodes, banners, switches,
// languages, study cards). Nothing is written back to disk.
class DevState {
public:
    explicit DevState(QString fixedCode = QString());

    bool loadSeed(const QString& path, QString* error);
    bool loadSeedJson(const QByteArray& json, QString* error);

    // Accounts.
    DevUser* user(const QString& id);
    // By account name, phone number or e-mail address.
    DevUser* findByLogin(const QString& text);
    DevUser* findByAccount(const QString& account);
    DevUser* findByMobile(const QString& mobile);
    DevUser* findByEmail(const QString& email);
    // Fills the id, nick name, avatar, agora id and own study card when empty.
    DevUser& addUser(DevUser user);
    // Removes the account and ends its sessions.
    void removeUser(const QString& id);
    int userCount() const { return int(m_users.size()); }

    // Sessions: one valid token per account. Signing in again replaces the
    // earlier token, which from then on reads as Replaced.
    enum class TokenState { Unknown, Valid, Replaced };
    QString signIn(const QString& userId);
    TokenState tokenState(const QString& token, QString* userId = nullptr) const;

    // Study cards: the seeded ones and every account's own card.
    bool studyCardExists(const QString& code) const;
    // Accounts that bound the card, in id order.
    QList<const DevUser*> usersBoundTo(const QString& code) const;

    // Seeded catalogue sections (values may hold "{base}").
    QJsonObject seedSection(const QString& name) const { return m_seed.value(name).toObject(); }
    QJsonValue seedValue(const QString& name) const { return m_seed.value(name); }

    CodeBook& codes() { return m_codes; }

private:
    struct Session {
        QString userId;
        bool replaced = false;
    };

    QJsonObject m_seed;
    QMap<QString, DevUser> m_users; // by id, ids are decimal texts
    QHash<QString, Session> m_sessions;
    QStringList m_studyCards;
    CodeBook m_codes;
    qint64 m_nextId = 10001;
};
