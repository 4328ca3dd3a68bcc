/*
 * Each call is logged at once, while its answer is queued in the shared State as a function. The
 * stored values and the two failure flags are looked at only when that function runs, so a read
 * sees the writes answered before it, and a test can change the outcome of a call already waiting.
 */
#include "support/LateSecretBackend.h"

void LateSecretBackend::read(const QString& key, ReadDone done)
{
    // The answer captures the state and not the backend, so it can still run after the backend is
    // gone.
    State* state = m_state;
    state->calls << QStringLiteral("read:") + key;
    state->pending << [state, key, done] {
        if (state->failReads)
            done(ReadResult::failed, QString());
        else if (state->values.contains(key))
            done(ReadResult::found, state->values.value(key));
        else
            done(ReadResult::notFound, QString());
    };
}

void LateSecretBackend::write(const QString& key, const QString& value, WriteDone done)
{
    State* state = m_state;
    state->calls << QStringLiteral("write:") + key;
    state->pending << [state, key, value, done] {
        if (state->refuseWrites) {
            done(false);
            return;
        }
        state->values.insert(key, value);
        done(true);
    };
}

void LateSecretBackend::remove(const QString& key, RemoveDone done)
{
    State* state = m_state;
    state->calls << QStringLiteral("remove:") + key;
    state->pending << [state, key, done] {
        state->values.remove(key);
        done();
    };
}

bool LateSecretBackend::answerNext(State* state)
{
    if (state->pending.isEmpty())
        return false;
    // Taken off the queue before it runs, as the callback may itself queue or answer calls.
    const std::function<void()> answer = state->pending.takeFirst();
    answer();
    return true;
}

int LateSecretBackend::answerAll(State* state)
{
    int answered = 0;
    while (answerNext(state))
        ++answered;
    return answered;
}
