/*
 * Delivers recognition events to the registered handlers and guards the authentication header. The
 * four deliver methods share one template that runs the handlers under dispatchMutex; the header
 * has a mutex of its own, so a token change does not wait for a running handler.
 */
#include "speech/spx/RecognizerCore.h"

namespace spx {

namespace {
    template <typename Handler, typename Args>
    void deliver(RecognizerCore& core, QList<Handler> RecognizerCore::*list, const Args& args)
    {
        // Held through the handler calls, so the owner cannot finish its destruction on another
        // thread meanwhile.
        QMutexLocker lock(&core.dispatchMutex);
        if (!core.owner)
            return;
        // Iterates over a copy: a handler added during delivery is first called for the next
        // event.
        const QList<Handler> handlers = core.*list;
        for (const Handler& handler : handlers) {
            // Checked before each call, because the previous handler may have destroyed the
            // recogniser.
            if (!core.owner)
                return;
            handler(*core.owner, args);
        }
    }
}

void RecognizerCore::deliverRecognizing(const RecognitionEventArgs& args)
{
    deliver(*this, &RecognizerCore::recognizing, args);
}

void RecognizerCore::deliverRecognized(const RecognitionEventArgs& args)
{
    deliver(*this, &RecognizerCore::recognized, args);
}

void RecognizerCore::deliverCanceled(const CanceledEventArgs& args)
{
    deliver(*this, &RecognizerCore::canceled, args);
}

void RecognizerCore::deliverSessionStopped(const SessionEventArgs& args)
{
    deliver(*this, &RecognizerCore::sessionStopped, args);
}

QPair<QByteArray, QByteArray> RecognizerCore::authHeader() const
{
    QMutexLocker lock(&authMutex);
    // Both are read under one lock, so the name and value belong together.
    return { authHeaderName, authHeaderValue };
}

void RecognizerCore::setToken(const QString& token)
{
    QMutexLocker lock(&authMutex);
    // A recogniser built on a subscription key keeps its key.
    if (authHeaderName == "Authorization")
        authHeaderValue = "Bearer " + token.toUtf8();
}

}
