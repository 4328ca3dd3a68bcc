#pragma once

#include "speech/spx/SpxTypes.h"

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <functional>

namespace spx {

class Recognizer;

// What a recogniser shares with its connection on the speech thread: the
// event handlers and the latest token. Events are delivered under the
// dispatch lock, and the recogniser leaves (owner null) under the same lock,
// so no handler runs once its recogniser is gone.
struct RecognizerCore {
    using ResultHandler = std::function<void(Recognizer&, const RecognitionEventArgs&)>;
    using CanceledHandler = std::function<void(Recognizer&, const CanceledEventArgs&)>;
    using SessionHandler = std::function<void(Recognizer&, const SessionEventArgs&)>;

    QRecursiveMutex dispatchMutex;
    Recognizer* owner = nullptr;
    QList<ResultHandler> recognizing;
    QList<ResultHandler> recognized;
    QList<CanceledHandler> canceled;
    QList<SessionHandler> sessionStopped;

    mutable QMutex authMutex;
    QByteArray authHeaderName;
    QByteArray authHeaderValue;

    void deliverRecognizing(const RecognitionEventArgs& args);
    void deliverRecognized(const RecognitionEventArgs& args);
    void deliverCanceled(const CanceledEventArgs& args);
    void deliverSessionStopped(const SessionEventArgs& args);

    QPair<QByteArray, QByteArray> authHeader() const;
    void setToken(const QString& token);
};

}
