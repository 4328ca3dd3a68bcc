#pragma once

#include "platform/core/SecretBackend.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// A keyring that answers only when the test says so, the way a desktop
// keyring does while it asks the user for a password. Calls wait in order;
// answerNext()/answerAll() answer them from the values held. refuseWrites
// makes it answer writes with a refusal (a cancelled prompt).
class LateSecretBackend final : public SecretBackend {
public:
    struct State {
        QHash<QString, QString> values;
        QList<std::function<void()>> pending;
        QStringList calls; // "read:key", "write:key", "remove:key", in call order
        bool refuseWrites = false;
        bool failReads = false;
    };

    // The state outlives the backend (the store owns the backend).
    explicit LateSecretBackend(State* state)
        : m_state(state)
    {
    }

    void read(const QString& key, ReadDone done) override;
    void write(const QString& key, const QString& value, WriteDone done) override;
    void remove(const QString& key, RemoveDone done) override;

    // Answers the oldest waiting call; false when none waits.
    static bool answerNext(State* state);
    // Answers every waiting call, including calls made by the answers.
    static int answerAll(State* state);

private:
    State* m_state;
};
